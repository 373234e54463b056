// The state file: the register's lasting state as one JSON object, written atomically.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "emulator/json.h"
#include "emulator/state.h"
#include "emulator/tables.h"
#include "platform/files.h"

namespace emulator {
namespace {

// Members read back: a missing one gives the fallback; one of another type throws, which makes
// the file a damaged one.
std::int64_t Int(const Json &j, const char *key, std::int64_t fallback = 0) {
    // A member that is present is always converted with get, whatever its value, so the fallback
    // stands in only for a key that is absent.
    const auto it = j.find(key);
    return it == j.end() ? fallback : it->get<std::int64_t>();
}

std::string Str(const Json &j, const char *key, const std::string &fallback = "") {
    const auto it = j.find(key);
    return it == j.end() ? fallback : it->get<std::string>();
}

// A missing member reads as false; with no fallback parameter, a flag whose default is true could
// not be kept across a load this way.
bool Bool(const Json &j, const char *key) {
    const auto it = j.find(key);
    return it != j.end() && it->get<bool>();
}

// For an absent key this returns a reference to a function-local static empty value. The static
// lives as long as the program, so the reference stays valid, and callers can pass it straight on
// to ReadTotals or iterate it without checking for the key.
const Json &Member(const Json &j, const char *key) {
    static const Json none;
    const auto it = j.find(key);
    return it == j.end() ? none : *it;
}

// JSON object keys are strings, so the integer map keys are written in decimal and ReadTotals
// turns them back with std::stoi. For example, sumByType {1: 15000} is written as "sums": {"1":
// 15000}.
Json Totals(const ShiftTotals &t) {
    Json sums = Json::object(), counts = Json::object();
    for (const auto &[type, sum] : t.sumByType) sums[std::to_string(type)] = sum;
    for (const auto &[type, n] : t.countByType) counts[std::to_string(type)] = n;
    return {{"sums", sums},
            {"counts", counts},
            {"cash_in", t.cashIn},
            {"cash_out", t.cashOut},
            {"cash_in_count", t.cashInCount},
            {"cash_out_count", t.cashOutCount}};
}

// Anything that is not an object, including the empty value Member gives for a missing key, yields
// zeroed totals. A key that is not a number makes std::stoi throw, and LoadState then reports the
// file as damaged.
ShiftTotals ReadTotals(const Json &j) {
    ShiftTotals t;
    if (!j.is_object()) return t;
    for (const auto &[k, v] : Member(j, "sums").items()) t.sumByType[std::stoi(k)] = v.get<std::int64_t>();
    for (const auto &[k, v] : Member(j, "counts").items()) t.countByType[std::stoi(k)] = v.get<int>();
    t.cashIn = Int(j, "cash_in");
    t.cashOut = Int(j, "cash_out");
    t.cashInCount = static_cast<int>(Int(j, "cash_in_count"));
    t.cashOutCount = static_cast<int>(Int(j, "cash_out_count"));
    return t;
}

// ParseIso's result is not checked: a missing key reaches it as an empty string, and whatever
// ParseIso leaves in t is returned.
DateTime ReadTime(const Json &j, const char *key) {
    DateTime t;
    ParseIso(Str(j, key), t);
    return t;
}

// Reads the text two characters at a time and stops when fewer than two remain, so an odd final
// character is dropped. For example, "0A1" gives the single byte 0x0A. This reverses the HexText
// used by TablesJson.
Bytes FromHex(const std::string &hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(C8(static_cast<int>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16))));
    return out;
}

// Keeps the vector's order, so the shifts read back oldest first, as RegisterState::shifts
// expects.
Json ShiftsJson(const std::vector<ShiftRecord> &shifts) {
    Json out = Json::array();
    for (const ShiftRecord &r : shifts)
        out.push_back({{"number", r.number},
                       {"opened", FormatIso(r.opened)},
                       {"closed", FormatIso(r.closed)},
                       {"first_document", r.firstDocument},
                       {"last_document", r.lastDocument},
                       {"totals", Totals(r.totals)}});
    return out;
}

// Each document's printed lines go out as a JSON array of strings; ReadDocuments reads every
// element with get<std::string>.
Json DocumentsJson(const std::vector<DocumentRecord> &documents) {
    Json out = Json::array();
    for (const DocumentRecord &d : documents)
        out.push_back({{"number", d.number},
                       {"kind", d.kind},
                       {"shift", d.shift},
                       {"time", FormatIso(d.time)},
                       {"lines", d.lines},
                       {"journal", d.journal}});
    return out;
}

// The settings tables as [table, row, field, value]: text fields as text, the others in hex.
Json TablesJson(const RegisterState &s) {
    // Every entry is a four-element array. ReadTables skips entries of any other shape, so this
    // shape and ReadTables must change together.
    Json out = Json::array();
    for (const auto &[key, value] : s.tables) {
        const auto &[table, row, field] = key;
        // The same IsTextField decides the encoding on load. If a field's text/non-text status
        // changes between save and load, the stored value is decoded the wrong way.
        out.push_back({table, row, field, IsTextField(table, field) ? value : HexText(value)});
    }
    return out;
}

// The key names here must match those FromJson reads. A renamed key silently loads as its
// fallback, because missing members are not errors.
Json ToJson(const RegisterState &s) {
    Json unsent = Json::array();
    for (const UnsentDocument &u : s.unsent) unsent.push_back({{"number", u.number}, {"time", FormatIso(u.time)}});
    Json requisites = Json::object();
    for (const auto &[tag, value] : s.requisites) requisites[std::to_string(tag)] = value;
    return {{"last_document", s.lastDocument},
            {"last_closed_shift", s.lastClosedShift},
            {"shift_open", s.shiftOpen},
            {"shift_opened", FormatIso(s.shiftOpened)},
            {"last_receipt", s.lastReceipt},
            {"shift_first_document", s.shiftFirstDocument},
            {"cash", s.cash},
            {"grand_total", s.grandTotal},
            {"shift", Totals(s.shift)},
            {"shifts", ShiftsJson(s.shifts)},
            {"documents", DocumentsJson(s.documents)},
            {"unsent", unsent},
            {"tables", TablesJson(s)},
            {"requisites", requisites},
            {"fn_serial", s.fnSerial},
            {"serial", s.serial},
            {"clock_offset", s.clockOffset},
            {"last_operator", s.lastOperator}};
}

// Clears first, so the loaded list replaces the shifts in the copy LoadState passes rather than
// appending to them.
void ReadShifts(const Json &shifts, RegisterState &s) {
    s.shifts.clear();
    for (const Json &r : shifts) {
        ShiftRecord rec;
        rec.number = static_cast<int>(Int(r, "number"));
        rec.opened = ReadTime(r, "opened");
        rec.closed = ReadTime(r, "closed");
        rec.firstDocument = Int(r, "first_document");
        rec.lastDocument = Int(r, "last_document");
        rec.totals = ReadTotals(Member(r, "totals"));
        s.shifts.push_back(rec);
    }
}

void ReadDocuments(const Json &documents, RegisterState &s) {
    s.documents.clear();
    for (const Json &d : documents) {
        DocumentRecord rec;
        rec.number = Int(d, "number");
        rec.kind = Str(d, "kind");
        rec.shift = static_cast<int>(Int(d, "shift"));
        rec.time = ReadTime(d, "time");
        // Each element of "lines" must be a string; any other type throws, and LoadState reports
        // the file as damaged.
        for (const Json &l : Member(d, "lines")) rec.lines.push_back(l.get<std::string>());
        rec.journal = Str(d, "journal");
        s.documents.push_back(rec);
    }
}

// Does not clear s.tables. Entries from the file overwrite matching keys, and keys absent from the
// file keep the copy's value. An entry not shaped as a four-element array is skipped, but a
// wrongly typed element inside a well-shaped entry throws.
void ReadTables(const Json &tables, RegisterState &s) {
    for (const Json &e : tables) {
        if (!e.is_array() || e.size() != 4) continue;
        const int table = e[0].get<int>(), row = e[1].get<int>(), field = e[2].get<int>();
        const std::string v = e[3].get<std::string>();
        s.tables[TableKey{table, row, field}] = IsTextField(table, field) ? v : FromHex(v);
    }
}

// Members read without a fallback (counters, cash, clock offset, flags) reset to zero or false
// when absent. fnSerial, serial and lastOperator keep the current value. Tables and requisites are
// merged into what s already holds.
void FromJson(const Json &j, RegisterState &s) {
    s.lastDocument = Int(j, "last_document");
    s.lastClosedShift = static_cast<int>(Int(j, "last_closed_shift"));
    s.shiftOpen = Bool(j, "shift_open");
    s.shiftOpened = ReadTime(j, "shift_opened");
    s.lastReceipt = static_cast<int>(Int(j, "last_receipt"));
    s.shiftFirstDocument = Int(j, "shift_first_document");
    s.cash = Int(j, "cash");
    s.grandTotal = Int(j, "grand_total");
    s.shift = ReadTotals(Member(j, "shift"));
    ReadShifts(Member(j, "shifts"), s);
    ReadDocuments(Member(j, "documents"), s);
    // Unlike tables and requisites, the unsent list is replaced, not merged.
    s.unsent.clear();
    for (const Json &u : Member(j, "unsent")) s.unsent.push_back(UnsentDocument{Int(u, "number"), ReadTime(u, "time")});
    ReadTables(Member(j, "tables"), s);
    // Requisites are merged: tags absent from the file keep their current value, and a non-numeric
    // tag makes std::stoi throw.
    for (const auto &[k, v] : Member(j, "requisites").items()) s.requisites[std::stoi(k)] = v.get<std::string>();
    s.fnSerial = Str(j, "fn_serial", s.fnSerial);
    s.serial = Str(j, "serial", s.serial);
    s.clockOffset = Int(j, "clock_offset");
    s.lastOperator = static_cast<int>(Int(j, "last_operator", s.lastOperator));
}

}  // namespace

// The state is written to path.tmp first and then renamed over path. A failure while writing
// therefore leaves the previous state file as it was.
bool SaveState(const RegisterState &s, const std::string &path, std::string *error) {
    const WideString target = platform::Utf8ToWide(path), tmp = platform::Utf8ToWide(path + ".tmp");
    std::FILE *f = platform::OpenFileStream(tmp, "wb");
    if (!f) {
        if (error) *error = path + ".tmp: " + std::strerror(errno);
        return false;
    }
    // The whole state is a single JSON line ending in a newline.
    const std::string text = DumpLine(ToJson(s)) + "\n";
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose is checked as well, since buffered data can still fail to reach the file when the
    // stream is closed.
    const bool closed = std::fclose(f) == 0;
    // On a failed write, close or rename, the temporary file is removed so no partial file is left
    // beside the state file.
    if (!written || !closed || !platform::RenameReplacing(tmp, target)) {
        if (error) *error = path + ": cannot be written";
        platform::RemoveFile(tmp);
        return false;
    }
    return true;
}

bool LoadState(RegisterState &s, const std::string &path, std::string *error) {
    std::string text;
    if (!platform::ReadWholeFile(platform::Utf8ToWide(path), text)) {
        if (error) *error = path + ": cannot be read";
        return false;
    }
    Json j;
    std::string why;
    // When parsing succeeds but the top level is not an object, why stays empty and the message
    // says "not an object".
    if (!ParseJson(text, j, &why) || !j.is_object()) {
        if (error) *error = path + ": not a state file (" + (why.empty() ? "not an object" : why) + ")";
        return false;
    }
    try {
        RegisterState loaded = s;  // applied only when the whole file reads
        FromJson(j, loaded);
        s = std::move(loaded);
    } catch (const std::exception &e) {  // std::stoi on a damaged key, a member of another type
        if (error) *error = path + ": damaged state file (" + e.what() + ")";
        return false;
    }
    return true;
}

}  // namespace emulator
