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

Json Totals(const ShiftTotals &t) {
    Json sums = Json::Object(), counts = Json::Object();
    for (const auto &[type, sum] : t.sumByType) sums.Set(std::to_string(type), Json::Number(sum));
    for (const auto &[type, n] : t.countByType) counts.Set(std::to_string(type), Json::Number(n));
    return Json::Object()
        .Set("sums", sums)
        .Set("counts", counts)
        .Set("cash_in", Json::Number(t.cashIn))
        .Set("cash_out", Json::Number(t.cashOut))
        .Set("cash_in_count", Json::Number(t.cashInCount))
        .Set("cash_out_count", Json::Number(t.cashOutCount));
}

ShiftTotals ReadTotals(const Json *j) {
    ShiftTotals t;
    if (!j) return t;
    if (const Json *sums = j->Find("sums"))
        for (const auto &[k, v] : sums->Members()) t.sumByType[std::stoi(k)] = v.AsInt();
    if (const Json *counts = j->Find("counts"))
        for (const auto &[k, v] : counts->Members()) t.countByType[std::stoi(k)] = static_cast<int>(v.AsInt());
    t.cashIn = j->Int("cash_in");
    t.cashOut = j->Int("cash_out");
    t.cashInCount = static_cast<int>(j->Int("cash_in_count"));
    t.cashOutCount = static_cast<int>(j->Int("cash_out_count"));
    return t;
}

Json Time(const DateTime &t) { return Json::String(FormatIso(t)); }

DateTime ReadTime(const Json &j, const std::string &key) {
    DateTime t;
    ParseIso(j.Str(key), t);
    return t;
}

Bytes FromHex(const std::string &hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(C8(static_cast<int>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16))));
    return out;
}

Json ToJson(const RegisterState &s) {
    Json shifts = Json::Array();
    for (const ShiftRecord &r : s.shifts) {
        shifts.Push(Json::Object()
                        .Set("number", Json::Number(r.number))
                        .Set("opened", Time(r.opened))
                        .Set("closed", Time(r.closed))
                        .Set("first_document", Json::Number(r.firstDocument))
                        .Set("last_document", Json::Number(r.lastDocument))
                        .Set("totals", Totals(r.totals)));
    }
    Json docs = Json::Array();
    for (const DocumentRecord &d : s.documents) {
        Json lines = Json::Array();
        for (const std::string &l : d.lines) lines.Push(Json::String(l));
        docs.Push(Json::Object()
                      .Set("number", Json::Number(d.number))
                      .Set("kind", Json::String(d.kind))
                      .Set("shift", Json::Number(d.shift))
                      .Set("time", Time(d.time))
                      .Set("lines", lines)
                      .Set("journal", Json::String(d.journal)));
    }
    Json unsent = Json::Array();
    for (const UnsentDocument &u : s.unsent)
        unsent.Push(Json::Object().Set("number", Json::Number(u.number)).Set("time", Time(u.time)));
    Json tables = Json::Array();
    for (const auto &[key, value] : s.tables) {
        const auto &[table, row, field] = key;
        Json entry = Json::Array();
        entry.Push(Json::Number(table)).Push(Json::Number(row)).Push(Json::Number(field));
        entry.Push(Json::String(IsTextField(table, field) ? value : HexText(value)));
        tables.Push(entry);
    }
    Json requisites = Json::Object();
    for (const auto &[tag, value] : s.requisites) requisites.Set(std::to_string(tag), Json::String(value));
    return Json::Object()
        .Set("last_document", Json::Number(s.lastDocument))
        .Set("last_closed_shift", Json::Number(s.lastClosedShift))
        .Set("shift_open", Json::Bool(s.shiftOpen))
        .Set("shift_opened", Time(s.shiftOpened))
        .Set("last_receipt", Json::Number(s.lastReceipt))
        .Set("shift_first_document", Json::Number(s.shiftFirstDocument))
        .Set("cash", Json::Number(s.cash))
        .Set("grand_total", Json::Number(s.grandTotal))
        .Set("shift", Totals(s.shift))
        .Set("shifts", shifts)
        .Set("documents", docs)
        .Set("unsent", unsent)
        .Set("tables", tables)
        .Set("requisites", requisites)
        .Set("fn_serial", Json::String(s.fnSerial))
        .Set("serial", Json::String(s.serial))
        .Set("clock_offset", Json::Number(s.clockOffset))
        .Set("last_operator", Json::Number(s.lastOperator));
}

void FromJson(const Json &j, RegisterState &s) {
    s.lastDocument = j.Int("last_document");
    s.lastClosedShift = static_cast<int>(j.Int("last_closed_shift"));
    s.shiftOpen = j.Boolean("shift_open");
    s.shiftOpened = ReadTime(j, "shift_opened");
    s.lastReceipt = static_cast<int>(j.Int("last_receipt"));
    s.shiftFirstDocument = j.Int("shift_first_document");
    s.cash = j.Int("cash");
    s.grandTotal = j.Int("grand_total");
    s.shift = ReadTotals(j.Find("shift"));
    s.shifts.clear();
    if (const Json *shifts = j.Find("shifts")) {
        for (const Json &r : shifts->Items()) {
            ShiftRecord rec;
            rec.number = static_cast<int>(r.Int("number"));
            rec.opened = ReadTime(r, "opened");
            rec.closed = ReadTime(r, "closed");
            rec.firstDocument = r.Int("first_document");
            rec.lastDocument = r.Int("last_document");
            rec.totals = ReadTotals(r.Find("totals"));
            s.shifts.push_back(rec);
        }
    }
    s.documents.clear();
    if (const Json *docs = j.Find("documents")) {
        for (const Json &d : docs->Items()) {
            DocumentRecord rec;
            rec.number = d.Int("number");
            rec.kind = d.Str("kind");
            rec.shift = static_cast<int>(d.Int("shift"));
            rec.time = ReadTime(d, "time");
            if (const Json *lines = d.Find("lines"))
                for (const Json &l : lines->Items()) rec.lines.push_back(l.AsString());
            rec.journal = d.Str("journal");
            s.documents.push_back(rec);
        }
    }
    s.unsent.clear();
    if (const Json *unsent = j.Find("unsent"))
        for (const Json &u : unsent->Items()) s.unsent.push_back(UnsentDocument{u.Int("number"), ReadTime(u, "time")});
    if (const Json *tables = j.Find("tables")) {
        for (const Json &e : tables->Items()) {
            if (e.Items().size() != 4) continue;
            const int table = static_cast<int>(e.Items()[0].AsInt()), row = static_cast<int>(e.Items()[1].AsInt()),
                      field = static_cast<int>(e.Items()[2].AsInt());
            const std::string &v = e.Items()[3].AsString();
            s.tables[TableKey{table, row, field}] = IsTextField(table, field) ? v : FromHex(v);
        }
    }
    if (const Json *req = j.Find("requisites"))
        for (const auto &[k, v] : req->Members()) s.requisites[std::stoi(k)] = v.AsString();
    s.fnSerial = j.Str("fn_serial", s.fnSerial);
    s.serial = j.Str("serial", s.serial);
    s.clockOffset = j.Int("clock_offset");
    s.lastOperator = static_cast<int>(j.Int("last_operator", s.lastOperator));
}

}  // namespace

bool SaveState(const RegisterState &s, const std::string &path, std::string *error) {
    const WideString target = platform::Utf8ToWide(path), tmp = platform::Utf8ToWide(path + ".tmp");
    std::FILE *f = platform::OpenFileStream(tmp, "wb");
    if (!f) {
        if (error) *error = path + ".tmp: " + std::strerror(errno);
        return false;
    }
    const std::string text = ToJson(s).Dump() + "\n";
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool closed = std::fclose(f) == 0;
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
    if (!Json::Parse(text, j, &why) || j.type() != Json::Type::Object) {
        if (error) *error = path + ": not a state file (" + (why.empty() ? "not an object" : why) + ")";
        return false;
    }
    try {
        RegisterState loaded = s;  // applied only when the whole file reads
        FromJson(j, loaded);
        s = std::move(loaded);
    } catch (const std::exception &e) {  // std::stoi on a damaged key
        if (error) *error = path + ": damaged state file (" + e.what() + ")";
        return false;
    }
    return true;
}

}  // namespace emulator
