// TDriver's EGAIS sub-report: the seller's ИНН and КПП, the register's serial number, the shift,
// the receipt number and date, a QR code of the host's data and the texts of that data and of the
// document's footprint in pieces of one printed line each, then the programmed header and a cut.
#include <cstdio>

#include "driver/receipt_layout.h"
#include "driver/uDriver.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/wide_string.h"


using receipt_layout::TwoColumns;

namespace {

// Decimal, at least four digits, a minus sign before them: -1 is "-0001".
WideString FourDigitsSigned(std::int32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.4d", value);
    return platform::Utf8ToWide(buf);
}

// "dd.mm.yy hh:nn".
WideString ShortDateTime(double oleDate) {
    const platform::LocalTime t = platform::OleDateToLocalTime(oleDate);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%02d %02d:%02d", t.day, t.month, t.year % 100, t.hour, t.minute);
    return platform::Utf8ToWide(buf);
}

// The text in pieces of width characters, the last one shorter; none for an empty text.
void AddPieces(std::vector<TDriver::TPrintLine> &list, WideStringView text, std::size_t width) {
    if (width == 0) width = text.size();
    for (std::size_t at = 0; at < text.size(); at += width) list.push_back({WideString(text.substr(at, width))});
}

}  // namespace

std::int32_t TDriver::PrintEGAISSubReport(const WideString &INN, const WideString &KPP, std::int32_t &RecNum,
                                          const WideString &QRCodeData, const WideString &Footprint,
                                          std::int32_t &DayNum, std::int32_t &DocumentNum, double &RecDate,
                                          WideString &ResultDescription) {
    return RunOperation(OLESTR("PrintEGAISSubReport"), ResultDescription,
                        [&](TDevice &d, WideString &) -> std::int32_t {
                            d.CancelReceipt();
                            // The report is printed also when the serial number cannot be read.
                            std::string serial;
                            std::int32_t rec = RecNum, doc = DocumentNum;
                            if (d.GetECRSerialNum(serial) == 0) ReadFiscalParams(d, DayNum, rec, doc, RecDate);
                            const std::size_t w = FLineLen;
                            const WideString blank = OLESTR(" ");
                            std::vector<TPrintLine> list;
                            list.push_back({TwoColumns(OLESTR("ИНН:") + INN, OLESTR("КПП:") + KPP, w)});
                            list.push_back({TwoColumns(
                                OLESTR("КАССА:") + platform::CodePageToWide(platform::CodePage::Cp1251, serial),
                                OLESTR("СМЕНА:") + FourDigitsSigned(DayNum), w)});
                            list.push_back({TwoColumns(OLESTR("ЧЕК:") + FourDigitsSigned(RecNum),
                                                       OLESTR("ДАТА:") + ShortDateTime(RecDate), w)});
                            list.push_back({blank});
                            list.push_back({QRCodeData, true});
                            list.push_back({blank});
                            AddPieces(list, QRCodeData, w);
                            list.push_back({blank});
                            AddPieces(list, Footprint, w);
                            list.push_back({blank});

                            std::int32_t r = PrintLines(d, list);
                            if (r == 0) r = ReadFiscalParams(d, DayNum, rec, DocumentNum, RecDate);
                            if (r == 0) d.PrintHeader();
                            if (!FDisableCut) d.Cut(false);
                            return r;
                        });
}
