// The register's command execution (strict checks, answer shapes) and what every command shares:
// the clock, printing, documents and their fiscal requisites, the operator's name, the state file.
#include "emulator/registrar.h"

#include "emulator/charset.h"
#include "emulator/tables.h"
#include "platform/files.h"
#include "platform/wide_string.h"

namespace emulator {
namespace {

// width bytes of packed BCD from a text of digits: cut to its first 2*width digits, padded on the
// left with zeros.
Bytes DigitsToBcd(const std::string &digits, std::size_t width) {
    // A longer text keeps only its first 2*width digits. For example, width 2 and "123" becomes
    // "0123", which packs to the bytes 0x01 0x23, high nibble first.
    std::string d = digits.substr(0, 2 * width);
    d.insert(0, 2 * width - d.size(), '0');
    Bytes out;
    for (std::size_t i = 0; i < d.size(); i += 2) out.push_back(C8(((d[i] - '0') << 4) | (d[i + 1] - '0')));
    return out;
}

std::string Trimmed(const std::string &s) {
    // Only trailing spaces are removed; an empty or all-space text gives an empty string.
    std::size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

bool FileExists(const std::string &path) { return platform::FileExists(platform::Utf8ToWide(path)); }

}  // namespace

Kopecks Receipt::Total() const {
    Kopecks t = -discount;
    for (const ReceiptItem &i : items) t += i.sum;
    return t;
}

Kopecks Receipt::Paid() const {
    Kopecks p = 0;
    for (const ReceiptPayment &x : payments) p += x.sum;
    return p;
}

Kopecks Receipt::PaidOtherThanCash() const {
    Kopecks p = 0;
    for (const ReceiptPayment &x : payments)
        if (x.type != 1) p += x.sum;
    return p;
}

VirtualRegistrar::VirtualRegistrar(RegistrarConfig config, platform::Clock &clock, PaperTape &tape,
                                   FiscalJournal &journal, EventLog &log)
    : config_(std::move(config)), model_(FindModel(config_.model)), clock_(clock), tape_(tape), journal_(journal),
      log_(log) {
    // An unknown model code in the config falls back to the table entry with code 67, so model_ is
    // never null after construction.
    if (!model_) model_ = FindModel(67);
    state_.serial = "0000000000123456";
    state_.fnSerial = "9999078900001234";
    state_.requisites[1013] = state_.serial;
    state_.requisites[1018] = "7707123456  ";
    state_.requisites[1037] = "0000000001012345";
    state_.requisites[1048] = "Общество с ограниченной ответственностью \"Пустельга и партнёры\"";
    // Tables are filled for the chosen model; Restore runs the same fill again after loading a
    // state file.
    FillTableDefaults(state_.tables, *model_);
}

int VirtualRegistrar::TakeSilentRequests() {
    const int n = silentRequests_;
    // Hands out the pending count once and resets it, so the same requests are never reported
    // twice.
    silentRequests_ = 0;
    return n;
}

DateTime VirtualRegistrar::Now() const {
    // The register's clock is the host's local time shifted by the stored clockOffset, in seconds.
    return FromSeconds(ToSeconds(FromLocalTime(clock_.Now())) + state_.clockOffset);
}

int VirtualRegistrar::LineWidth() const {
    const int set = BcdByteValue(static_cast<std::uint8_t>(TableByte(2, 1, kFieldLineLength)));
    // A setting outside the model's shortest..longest range falls back to the model's default line
    // length.
    return set >= model_->shortest && set <= model_->longest ? set : model_->defaultLine;
}

Bytes VirtualRegistrar::Execute(std::string_view command, std::string_view password) {
    // An empty command gets code 0 here and no entry below, so it is refused as an unknown
    // command.
    const std::uint8_t code = command.empty() ? 0 : U8(command[0]);
    if (code != 0x45) FinishReport();  // a report is done before the register takes another command
    const CommandEntry *entry = command.empty() ? nullptr : Find(code);
    Reply r;
    Params params;
    std::string why;
    if (!entry) {
        r = Reply{0x7A, 0, {}, "no such command"};
    } else if (password != DigitsToBcd(config_.accessPassword, 2)) {
        r = Reply{0x8C, 0, {}, "wrong access password"};
    } else if (LayoutError e = DecodeParams(entry->layout, command.substr(1), params, &why); e != LayoutError::None) {
        // A parameter length mismatch gives 0x14 and any other layout error 0x13, each with the
        // decoder's reason text.
        r = Reply{static_cast<std::uint8_t>(e == LayoutError::Length ? 0x14 : 0x13), 0, {}, why};
    } else if (!(entry->modes & ModeBit(mode_))) {
        r = Reply{0x66, 0, {}, "not accepted in mode " + std::to_string(mode_)};
    } else if (entry->prints && (printer_.paperOut || printer_.noLink || printer_.mechanical)) {
        // When several printer faults hold at once, paper-out is reported first, then the lost
        // printer link, then the mechanism.
        r = printer_.paperOut ? Reply{0x67, 0, {}, "out of paper"}
            : printer_.noLink ? Reply{0x68, 0, {}, "no link to the printer"}
                              : Reply{0x69, 0, {}, "printer mechanism fault"};
    } else {
        r = (this->*entry->handler)(params);
    }
    // Every refusal, including one a handler returns, is logged before the answer is shaped.
    if (r.error) Refused(entry, command, r);
    return Shape(entry, r);
}

Bytes VirtualRegistrar::RefusalFor(std::string_view command, std::uint8_t error, std::uint16_t extended) {
    const CommandEntry *entry = command.empty() ? nullptr : Find(U8(command[0]));
    // Builds a refusal with the given codes without running the command; an error of 0 gives the
    // success shape with empty data and logs nothing.
    Reply r{error, extended, {}, "error on demand"};
    if (error) Refused(entry, command, r);
    return Shape(entry, r);
}

void VirtualRegistrar::Refused(const CommandEntry *entry, std::string_view command, const Reply &r) {
    // An extended error 0xEE also records which command it was and its extended code, replacing
    // any earlier record.
    if (r.error == 0xEE) {
        extCommand_ = command.empty() ? 0 : U8(command[0]);
        extCode_ = r.extended;
    }
    std::string line = "refused ";
    line += HexText(command.substr(0, 1));
    line += " ";
    line += entry ? entry->name : "?";
    line += " with error " + HexText(std::string(1, C8(r.error)));
    if (r.error == 0xEE) line += " (extended " + std::to_string(r.extended) + ")";
    line += ": " + r.reason;
    log_.Add(line);
}

Bytes VirtualRegistrar::Shape(const CommandEntry *entry, const Reply &r) {
    const AnswerShape shape = entry ? entry->shape : AnswerShape::Standard;
    if (shape == AnswerShape::Identification)
        return r.error ? Bytes(1, C8(r.error)) + Bytes(11, '\0') : Bytes(1, '\0') + r.data;
    // Every other shape, Raw included, answers a refusal with 0x55 and the error byte. On success,
    // Raw returns the data alone and Standard puts 0x55 0x00 before it.
    if (r.error) return Bytes{'\x55', C8(r.error)};
    if (shape == AnswerShape::Raw) return r.data;
    return Bytes{'\x55', '\0'} + r.data;
}

std::string VirtualRegistrar::TableText(int table, int row, int field) const {
    auto it = state_.tables.find(TableKey{table, row, field});
    return it == state_.tables.end() ? std::string() : Trimmed(it->second);
}

int VirtualRegistrar::TableByte(int table, int row, int field) const {
    auto it = state_.tables.find(TableKey{table, row, field});
    return it == state_.tables.end() || it->second.empty() ? 0 : U8(it->second[0]);
}

bool VirtualRegistrar::PrintEnabled() const { return TableByte(2, 1, kFieldPrintTextLines) != 0; }

void VirtualRegistrar::Print(const std::string &line) {
    tape_.Text(line);
    // Printed lines are also kept for the current document so IssueDocument can store them; QR
    // lines join this list, but cuts do not.
    docLines_.push_back(line);
}

void VirtualRegistrar::PrintWrapped(const std::string &text) {
    for (const std::string &l : Wrap(text, static_cast<std::size_t>(LineWidth()))) Print(l);
}

void VirtualRegistrar::BeginDocument() { docLines_.clear(); }

void VirtualRegistrar::PrintQrLine(const std::string &data) {
    tape_.Qr(data);
    docLines_.push_back("[[QR " + data + "]]");
}

void VirtualRegistrar::PrintCut(bool full) { tape_.Cut(full); }

std::string VirtualRegistrar::OperatorName() const {
    // A cashier name, once set, takes precedence over table 3's name for the last operator.
    return cashierName_.empty() ? TableText(3, state_.lastOperator, 2) : cashierName_;
}

bool VirtualRegistrar::ShiftExpired() const {
    // A zero limit or a closed shift never expires. 3600LL keeps the product 64-bit; for example,
    // a limit of 24 hours expires after more than 86400 seconds since the shift opened.
    return config_.shiftLimitHours > 0 && state_.shiftOpen &&
           ToSeconds(Now()) - ToSeconds(state_.shiftOpened) > config_.shiftLimitHours * 3600LL;
}

void VirtualRegistrar::FinishReport() { printing_ = Printing::None; }

std::string VirtualRegistrar::FiscalSign(std::int64_t doc, Kopecks total) const {
    // A stand-in for the fiscal storage's signature: stable for the same document, ten digits.
    std::uint64_t h = 1469598103934665603ULL;
    // The sign depends only on the storage serial, the document number and the total, so the same
    // document always gets the same sign.
    const std::string text = state_.fnSerial + "|" + std::to_string(doc) + "|" + std::to_string(total);
    for (char c : text) h = (h ^ U8(c)) * 1099511628211ULL;
    // A byte-wise xor-and-multiply hash is cut to its last ten decimal digits and padded with
    // leading zeros to exactly ten.
    std::string digits = std::to_string(h % 10000000000ULL);
    return std::string(10 - digits.size(), '0') + digits;
}

void VirtualRegistrar::PrintFiscalFooter(std::int64_t doc, const std::string &fp) {
    const std::size_t w = static_cast<std::size_t>(LineWidth());
    Print(TwoColumns("ЗН ККТ", state_.serial, w));
    Print(TwoColumns("РН ККТ", state_.requisites[1037], w));
    Print(TwoColumns("ФН", state_.fnSerial, w));
    Print(TwoColumns("ФД " + std::to_string(doc), "ФП " + fp, w));
    Print(FormatShort(Now()));
}

std::int64_t VirtualRegistrar::IssueDocument(const std::string &kind, bool fiscal, Json body) {
    const std::int64_t number = ++state_.lastDocument;
    const DateTime now = Now();
    // An open shift is numbered one past the last closed shift; with no shift open, documents
    // carry the last closed shift's number.
    const int shift = state_.shiftOpen ? state_.lastClosedShift + 1 : state_.lastClosedShift;
    Json entry = {{"doc", number},          {"type", kind},    {"shift", shift},
                  {"time", FormatIso(now)}, {"fiscal", fiscal}, {"operator", OperatorName()}};
    // Keys from body are written over the standard ones, so a body key with the same name, such as
    // type, replaces it.
    for (auto it = body.begin(); it != body.end(); ++it) entry[it.key()] = it.value();
    const std::string line = DumpLine(entry);
    journal_.Add(line);
    state_.documents.push_back(DocumentRecord{number, kind, shift, now, docLines_, line});
    // Only the newest kKeptDocuments documents stay in memory, the oldest dropped first; the
    // journal keeps every line.
    if (state_.documents.size() > kKeptDocuments) state_.documents.erase(state_.documents.begin());
    // Fiscal documents wait in the unsent list unless ofdOnline is set; MarkAllSent empties that
    // list.
    if (fiscal && !config_.ofdOnline) state_.unsent.push_back(UnsentDocument{number, now});
    // State is saved after each document; if the save fails, Persist logs it, but the number is
    // still returned.
    Persist();
    return number;
}

void VirtualRegistrar::AutoCut() {
    if (TableByte(2, 1, kFieldAutoCut)) PrintCut(false);
}

void VirtualRegistrar::MarkAllSent() {
    state_.unsent.clear();
    Persist();
}

bool VirtualRegistrar::Persist(std::string *error) {
    if (config_.statePath.empty()) return true;
    std::string why;
    if (SaveState(state_, config_.statePath, &why)) return true;
    log_.Add("state file not written: " + why);
    if (error) *error = why;
    return false;
}

bool VirtualRegistrar::Restore(std::string *error) {
    // With no path, or no file yet, the fresh state from the constructor is kept and the call
    // succeeds.
    if (config_.statePath.empty() || !FileExists(config_.statePath)) return true;
    if (!LoadState(state_, config_.statePath, error)) return false;
    // FillTableDefaults runs again over the loaded tables for the configured model.
    FillTableDefaults(state_.tables, *model_);
    return true;
}

}  // namespace emulator
