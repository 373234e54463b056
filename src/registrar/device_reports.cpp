// TDevice: opening a shift, the X and Z reports with their waits until the registrar has finished
// printing, the reports and document copies from the fiscal storage, cash in and out, and the
// drawer. Every wait goes through the object's clock (platform::Clock), so tests drive it.
#include "registrar/command_bytes.h"
#include "registrar/registrar_codes.h"
#include "registrar/uCommonUtils.h"
#include "registrar/uDevice.h"

using namespace registrar;

namespace {

constexpr std::uint32_t kReportPollMs = 500;
constexpr std::uint32_t kZReportTimeoutMs = 40000;
constexpr std::uint64_t kZReportSilenceMs = 40000;
constexpr std::uint8_t kStateXReportDone = 0x02;
constexpr std::uint8_t kStateXReportPrinting = 0x22;
constexpr std::uint8_t kStateZReportPrinting = 0x23;
constexpr std::uint8_t kStateZReportClearing = 0x17;

// The report kind byte: 0x00 for the extended form, 0x01 for the short one.
unsigned ReportKind(bool extended) { return extended ? 0x00 : 0x01; }

std::string DateBcd(double oleDate) {
    const DateParts p = DecodeOleDateTime(oleDate);
    return std::string{BcdOf(p.day), BcdOf(p.month), BcdOf(p.year % 100)};
}

// No answer at all: the link found nothing on the line (1011) or no answer frame (1007).
bool IsSilence(std::int32_t code) { return code == kResultNoAnswer || code == kResultPortUnavailable; }

}  // namespace

std::int32_t TDevice::OpenDay() {
    return Execute(Byte(cmd::kOpenDay), Byte(0x00) + TextToRegistrar(WideToAnsi(OLESTR("НУЛЕВОЙ ЧЕК"))));
}

std::int32_t TDevice::XReport(std::uint8_t ReportType) {
    std::int32_t r = Execute(Byte(cmd::kXReport), Byte(ReportType));
    if (r != 0) return r;
    return WaitEndPrintXReport();
}

std::int32_t TDevice::WaitEndPrintXReport() {
    std::uint8_t state = 0, flags = 0;
    do {
        Clock().SleepMs(kReportPollMs);
        std::int32_t r = GetECRStateCode(state, flags);
        if (r != 0) return r;
    } while (state == kStateXReportPrinting);
    if (state != kStateXReportDone) return kResultReportInterrupted;
    return PrinterFlagsResult(flags);
}

std::int32_t TDevice::ZReport() {
    std::int32_t r = Send(Byte(cmd::kZReport), std::string(), kZReportTimeoutMs, true);
    if (r == 0) r = CheckResultCode();
    if (r != 0) return r;
    return WaitEndPrintZReport();
}

std::int32_t TDevice::WaitEndPrintZReport() {
    std::uint8_t state = 0, flags = 0;
    do {
        Clock().SleepMs(kReportPollMs);
        // While it prints and clears, the registrar may not answer at all; that silence is not a
        // failure until it has lasted 40 s.
        const std::uint64_t deadline = Clock().TickMs() + kZReportSilenceMs;
        std::int32_t r = 0;
        for (;;) {
            const std::uint64_t asked = Clock().TickMs();
            r = GetECRStateCode(state, flags);
            if (!IsSilence(r) || Clock().TickMs() > deadline) break;
            // A link that fails at once (a port gone away) is asked again only after another
            // round, so the wait does not spin through its 40 s.
            if (Clock().TickMs() - asked < kReportPollMs) Clock().SleepMs(kReportPollMs);
        }
        if (r != 0) return r;
    } while (state == kStateZReportPrinting || state == kStateZReportClearing);
    const std::int32_t result = PrinterFlagsResult(flags);
    Clock().SleepMs(kReportPollMs);
    return result;
}

std::int32_t TDevice::PrintRepByDates(double BeginDate, double EndDate, bool Extended) {
    return Execute(Byte(cmd::kPrintRepByDates), Byte(ReportKind(Extended)) + DateBcd(BeginDate) + DateBcd(EndDate));
}

std::int32_t TDevice::PrintRepByDays(std::int32_t BeginNum, std::int32_t EndNum, bool Extended) {
    return Execute(Byte(cmd::kPrintRepByDays), Byte(ReportKind(Extended)) + BcdFromInt(BeginNum, 2) + BcdFromInt(EndNum, 2));
}

std::int32_t TDevice::PrintDayJournal(std::int32_t DayNum) {
    return Execute(Byte(cmd::kPrintDayJournal), BcdFromInt(DayNum, 2));
}

std::int32_t TDevice::PrintDocByNum(std::int32_t Num) { return Execute(Byte(cmd::kPrintDocByNum), BcdFromInt(Num, 4)); }

std::int32_t TDevice::Encash(Currency Summ) {
    if (Summ.scaled == 0) return 0;
    std::optional<std::string> amount = MoneyBcd(AbsCurrency(Summ), 5);
    if (!amount) return kResultBadParameters;
    return Execute(Byte(Summ.scaled > 0 ? cmd::kCashIn : cmd::kCashOut), Byte(0x00) + *amount);
}

std::int32_t TDevice::OpenDrawer() { return Execute(Byte(cmd::kOpenDrawer)); }
