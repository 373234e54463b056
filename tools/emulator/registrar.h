// VirtualRegistrar: the register behind the link. It takes one command at a time (the command
// code, any sub-command byte and the parameter bytes, as they arrive in a task), checks it
// strictly against its own table of layouts, the mode, the open receipt and the printer, carries
// it out on its lasting state, prints on the tape, records documents in the journal, and returns
// the answer payload. It knows nothing of frames: the link session (link_session.h) wraps it.
//
// Answers: "55 <error> <data>" for most commands. A refused command is answered "55 <error>"
// (two bytes) whatever its answer layout, except the identification 0xA5, whose error is its
// byte 0 and which is refused as the error byte followed by eleven zero bytes.
//
// Not thread-safe: the owner (Emulator) serialises every call.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/bytes.h"
#include "emulator/datetime.h"
#include "emulator/json.h"
#include "emulator/layouts.h"
#include "emulator/models.h"
#include "emulator/money.h"
#include "emulator/outputs.h"
#include "emulator/state.h"
#include "platform/clock.h"

namespace emulator {

struct RegistrarConfig {
    int model = 67;
    std::string accessPassword = "0000";  // 4 digits, checked on every task
    int ffdVersion = 2;                   // the byte of register 0x36
    int shiftLimitHours = 0;              // 0: a shift may stay open for ever
    bool ofdOnline = false;               // true: documents count as passed to the data operator at once
    int xReportQueries = 2;               // short-state queries that see an X report printing (0x22)
    int zPrintQueries = 2;                // ... a Z report printing (0x23)
    int zClearQueries = 1;                // ... a Z report clearing (0x17)
    int zSilentRequests = 0;              // link requests left unanswered right after a Z report
    std::string statePath;                // saved after every change of lasting state
};

// The printer's condition, set by tests and options.
struct PrinterCondition {
    bool paperOut = false;     // printing fails with 0x67; short-state flag bit 0
    bool noLink = false;       // printing fails with 0x68; bit 1
    bool mechanical = false;   // printing fails with 0x69; bit 2
    bool coverOpen = false;    // short-state bit 3, state flag bit 5
};

// What a handler returns: an error code (0 for success) with the reason for the log, an extended
// code for error 0xEE, and the answer's data after "55 00".
struct Reply {
    std::uint8_t error = 0;
    std::uint16_t extended = 0;
    Bytes data;
    std::string reason;
};

struct ReceiptItem {
    std::string name;
    Kopecks price = 0;      // the unit price as registered: before the discount for 0xE6, after it for 0xEB
    Kopecks listPrice = 0;  // the unit price before the discount, as the tape shows it
    Milli quantity = 0;
    Kopecks sum = 0;
    int tax = 0;
    Kopecks taxSum = 0;
    int department = 0;
    int subject = 0, method = 0;
    Kopecks discount = 0;  // positive: a discount, negative: a surcharge
    bool correction = false;
};

struct ReceiptPayment {
    int type = 1;
    Kopecks sum = 0;
};

struct Receipt {
    int type = 1;
    bool electronic = false;
    DateTime opened;
    std::vector<ReceiptItem> items;
    Kopecks discount = 0;  // discounts on the whole receipt (negative: surcharges)
    std::vector<ReceiptPayment> payments;
    std::string customer;
    int taxSystem = -1;
    std::map<int, std::string> requisites;  // every other requisite written, as text
    bool paying = false;                    // a payment has been registered
    Kopecks Total() const;
    Kopecks Paid() const;
    Kopecks PaidOtherThanCash() const;
};

class VirtualRegistrar;
using Handler = Reply (VirtualRegistrar::*)(const Params &);

enum class AnswerShape { Standard, Raw, Identification };

struct CommandEntry {
    std::uint8_t code;
    const char *name;
    Layout layout;
    std::uint8_t modes;  // bit m set: allowed in mode m
    bool prints;         // needs a working printer
    AnswerShape shape;
    Handler handler;
};

class VirtualRegistrar {
public:
    VirtualRegistrar(RegistrarConfig config, platform::Clock &clock, PaperTape &tape, FiscalJournal &journal,
                     EventLog &log);

    // The answer payload to one command sent with the given two password bytes.
    Bytes Execute(std::string_view command, std::string_view password);
    // The answer to a command refused with a registrar error (for faults on demand).
    Bytes RefusalFor(std::string_view command, std::uint8_t error, std::uint16_t extended);
    // The name of a command code, "?" when the register has no such command.
    static const char *CommandName(std::uint8_t code);
    // Link requests to leave unanswered, as arranged by a Z report; reading clears it.
    int TakeSilentRequests();

    const RegisterState &State() const { return state_; }
    RegisterState &MutableState() { return state_; }
    const RegistrarConfig &Config() const { return config_; }
    const ModelInfo &Model() const { return *model_; }
    int Mode() const { return mode_; }
    bool ReceiptOpen() const { return receipt_.has_value(); }
    const std::optional<Receipt> &CurrentReceipt() const { return receipt_; }
    PrinterCondition &Printer() { return printer_; }
    void SetDrawerOpen(bool open) { drawerOpen_ = open; }
    bool DrawerOpen() const { return drawerOpen_; }
    void SetFnStatus(int phase, int flags) { fnPhase_ = phase, fnFlags_ = flags; }
    void MarkAllSent();
    DateTime Now() const;
    int LineWidth() const;
    // Writes the state file when one is configured; false with *error when that fails.
    bool Persist(std::string *error = nullptr);
    // Reads the state file when it exists.
    bool Restore(std::string *error);

private:
    static const std::vector<CommandEntry> &Commands();
    static const CommandEntry *Find(std::uint8_t code);
    Bytes Shape(const CommandEntry *entry, const Reply &r);
    void Refused(const CommandEntry *entry, std::string_view command, const Reply &r);

    // Printing and documents (registrar.cpp).
    bool PrintEnabled() const;
    void Print(const std::string &line);
    void PrintWrapped(const std::string &text);
    void BeginDocument();
    void PrintQrLine(const std::string &data);
    void PrintCut(bool full);
    std::int64_t IssueDocument(const std::string &kind, bool fiscal, Json body);
    std::string FiscalSign(std::int64_t doc, Kopecks total) const;
    void PrintFiscalFooter(std::int64_t doc, const std::string &fp);
    void AutoCut();
    std::string OperatorName() const;
    std::string TableText(int table, int row, int field) const;
    int TableByte(int table, int row, int field) const;
    bool ShiftExpired() const;
    Reply OpenShift(const std::string &caption);
    void FinishReport();
    // The mode byte with its sub-mode (high nibble); consume counts a short-state query.
    std::uint8_t StateByte(bool consume);

    // Handlers, by the file they live in.
    // registrar_state_cmds.cpp
    Reply CmdState(const Params &);
    Reply CmdShortState(const Params &);
    Reply CmdIdentify(const Params &);
    Reply CmdVersion(const Params &);
    Reply CmdFnStatus(const Params &);
    Reply CmdCash(const Params &);
    Reply CmdBeep(const Params &);
    Reply CmdOpenDrawer(const Params &);
    Reply CmdRegister(const Params &);
    // registrar_modes.cpp
    Reply CmdEnterMode(const Params &);
    Reply CmdExitMode(const Params &);
    Reply CmdSetDate(const Params &);
    Reply CmdSetTime(const Params &);
    // registrar_tables.cpp
    Reply CmdReadField(const Params &);
    Reply CmdWriteField(const Params &);
    Reply CmdReadRequisite(const Params &);
    Reply CmdWriteRequisite(const Params &);
    // registrar_receipt.cpp
    Reply CmdOpenReceipt(const Params &);
    Reply CmdRegisterItem(const Params &);
    Reply CmdStartItem(const Params &);
    Reply CmdCompleteItem(const Params &);
    Reply CmdDiscount(const Params &);
    Reply CmdPay(const Params &);
    Reply CmdCloseReceipt(const Params &);
    struct ClosedReceipt {
        std::int64_t document;
        int number;
        std::string fp;
    };
    Reply TakeClosingPayment(int type, Kopecks sum, Kopecks &cash);
    void PrintReceiptClose(const Receipt &rc, const ClosedReceipt &closed);
    Json ReceiptJournalBody(const Receipt &rc, const ClosedReceipt &closed);
    void BookReceipt(const Receipt &rc, Kopecks cash);
    Reply CmdCancelReceipt(const Params &);
    Reply AddItem(ReceiptItem item);
    Reply AddPayment(int type, Kopecks sum);
    void PrintItem(const ReceiptItem &item);
    // registrar_shift.cpp
    Reply CmdOpenShift(const Params &);
    Reply CmdXReport(const Params &);
    Reply CmdZReport(const Params &);
    Reply CmdCashIn(const Params &);
    Reply CmdCashOut(const Params &);
    Reply CashMove(bool in, Kopecks sum);
    Reply CmdReportByDates(const Params &);
    Reply CmdReportByShifts(const Params &);
    Reply CmdShiftJournal(const Params &);
    Reply CmdDocumentCopy(const Params &);
    void PrintShiftSummary(const ShiftRecord &r);
    // registrar_print.cpp
    Reply CmdPrintLine(const Params &);
    Reply CmdPrintField(const Params &);
    Reply CmdPrintQr(const Params &);
    Reply CmdPrintHeader(const Params &);
    Reply CmdPrintFooter(const Params &);
    Reply CmdCut(const Params &);

    RegistrarConfig config_;
    const ModelInfo *model_;
    platform::Clock &clock_;
    PaperTape &tape_;
    FiscalJournal &journal_;
    EventLog &log_;
    RegisterState state_;

    int mode_ = 0;
    enum class Printing { None, XReport, ZPrinting, ZClearing } printing_ = Printing::None;
    int printingQueries_ = 0;
    int silentRequests_ = 0;
    std::optional<Receipt> receipt_;
    std::string cashierName_;  // requisite 1021, for the documents until the mode is left
    std::optional<DateTime> pendingDate_;  // a date change waiting for its confirmation
    std::uint8_t extCommand_ = 0;
    std::uint16_t extCode_ = 0;
    PrinterCondition printer_;
    bool drawerOpen_ = false;
    int fnPhase_ = 3, fnFlags_ = 0;
    std::vector<std::string> docLines_;  // lines of the document being printed
};

inline constexpr std::uint8_t ModeBit(int m) { return static_cast<std::uint8_t>(1u << m); }
inline constexpr std::uint8_t kAnyMode = 0xFF;

}  // namespace emulator
