// Byte-exact table of every TDevice operation: the commands each one sends (code and parameters),
// with the time-out and answer-wait flag handed to the link, against scripted answers of an
// accepting registrar.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/locale.h"
#include "registrar_fake/scripted_device.h"
#include "test_answers.h"
#include "test_operations.h"
#include "locale_guard.h"

using registrar_fake::TScriptedDevice;
using registrar_test::OpCase;
using registrar_test::StateAnswer;

namespace {

// Scaled value with four decimals. C(1505000) is 150.50, which Encash sends as 00 00 00 01 50 50
// after 49 for money in or 4F for money out; a zero amount sends no command.
Currency C(std::int64_t scaled) { return Currency::FromScaled(scaled); }

// An accepting answer with no data after the two status bytes.
const std::string kOk = "55 00";
// Sixteen zero bytes fill the bar-code place of an E6 command when the bar code is empty; "4601"
// instead goes as its four characters 34 36 30 31.
const std::string k16Zeros = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";

// Midnight of a local day as an OLE date. PrintRepByDates adds 0.75 (18:00) to the end date, yet
// only the day, month and two-digit year reach the command: 31 01 18.
double Date(int y, int m, int d) { return platform::LocalTimeToOleDate(platform::LocalTime{y, m, d, 0, 0, 0, 0}); }

}  // namespace

// Each case names an operation, scripts the registrar's answers in order, runs it on a fresh
// device and lists the commands it must send, some with a time-out and answer-wait flag. The
// malformed-answer tests replay the same runs against damaged answers.
std::vector<OpCase> registrar_test::AllOperationCases() {
    StateAnswer openReceipt;
    // Receipt state 1 makes CancelReceipt find a receipt open, so its 3F query is followed by 59.
    openReceipt.recState = 0x01;
    // EnterMode sends two 48 commands, then 56 with the mode and the password as four BCD bytes.
    // An empty password becomes 00 00 00 30, "12" becomes 00 00 00 12, and ten digits keep their
    // leftmost eight.
    return {
        // Modes and identification
        {"EnterMode default password", {kOk, kOk, kOk}, [](auto &d) { return d.EnterMode(1, ""); },
         {{"48"}, {"48"}, {"56 01 00 00 00 30"}}},
        {"EnterMode two-digit password", {kOk, kOk, kOk}, [](auto &d) { return d.EnterMode(4, "12"); },
         {{"48"}, {"48"}, {"56 04 00 00 00 12"}}},
        {"EnterMode long password keeps 8 digits", {kOk, kOk, kOk},
         [](auto &d) { return d.EnterMode(2, "1234567890"); }, {{"48"}, {"48"}, {"56 02 12 34 56 78"}}},
        {"ExitMode", {kOk, kOk}, [](auto &d) { return d.ExitMode(); }, {{"48"}, {"48"}}},
        {"GetDevType", {registrar_test::DevTypeAnswer(67)},
         [](auto &d) {
             std::uint8_t a, b, c, e;
             std::uint16_t f;
             std::string n;
             // The outputs are not checked; the case needs only the A5 command and the acceptance
             // of the DevTypeAnswer(67) answer.
             return d.GetDevType(a, b, f, c, e, n);
         },
         {{"A5"}}},
        {"GetVersion", {"55 00 01 02 03 04 05"},
         [](auto &d) {
             std::uint16_t a, f;
             std::uint8_t b, c;
             return d.GetVersion(a, b, c, f);
         },
         {{"9D 03"}}},
        {"GetFRLineLen", {"55 00 32"}, [](auto &d) { return d.GetFRLineLen(); }, {{"46 02 00 01 37"}}},
        {"GetECRStateCode", {"55 02 00"},
         [](auto &d) {
             std::uint8_t s, f;
             // State-code queries carry a 2000 ms time-out, the same as the 45 polls of the X and
             // Z reports.
             return d.GetECRStateCode(s, f);
         },
         {{"45", 2000}}},
        {"GetECRState", {StateAnswer{}.Hex()},
         [](auto &d) {
             std::uint8_t a, b, c, e;
             double t;
             std::string s, v;
             std::uint16_t r, n;
             Currency sum;
             // GetECRState, GetECRSerialNum and GetRecDayNums each send one 3F and read a default
             // StateAnswer.
             return d.GetECRState(a, t, b, s, v, c, r, n, e, sum);
         },
         {{"3F"}}},
        {"GetECRSerialNum", {StateAnswer{}.Hex()},
         [](auto &d) {
             std::string s;
             return d.GetECRSerialNum(s);
         },
         {{"3F"}}},
        {"GetRecDayNums", {StateAnswer{}.Hex()},
         [](auto &d) {
             std::int32_t a, b;
             return d.GetRecDayNums(a, b);
         },
         {{"3F"}}},
        {"Beep", {kOk}, [](auto &d) { return d.Beep(); }, {{"47", 0, false}}},
        // Registers
        {"GetRegAsCurr", {"55 00 00 00 00 12 34 56"},
         [](auto &d) {
             Currency v;
             // 91 carries the register and two index bytes. The last argument matches the number
             // of scripted data bytes: six here and two for GetRegAsInt.
             return d.GetRegAsCurr(1, 2, 0, v, 6);
         },
         {{"91 01 02 00"}}},
        {"GetRegAsInt", {"55 00 12 34"},
         [](auto &d) {
             std::int64_t v;
             return d.GetRegAsInt(8, 0, 0, v, 2);
         },
         {{"91 08 00 00"}}},
        {"GetRegAsTime", {"55 00 10 20 30"},
         [](auto &d) {
             double v = 0;
             // Register 18 is 0x12, so this sends the same command as IsDayOpened.
             return d.GetRegAsTime(18, 0, 0, v);
         },
         {{"91 12 00 00"}}},
        {"GetRegAsDateTime", {"55 00 15 03 24 10 20 30"},
         [](auto &d) {
             double v;
             return d.GetRegAsDateTime(17, 0, 0, v);
         },
         {{"91 11 00 00"}}},
        {"GetFNSerialNum", {"55 00 39 39"},
         [](auto &d) {
             std::string s;
             // The register helpers fix their register with zero indexes: 2F here, then 36, 12, 2C
             // and 2D.
             return d.GetFNSerialNum(s);
         },
         {{"91 2F 00 00"}}},
        {"GetFFDVersion", {"55 00 04"},
         [](auto &d) {
             std::uint8_t v;
             return d.GetFFDVersion(v);
         },
         {{"91 36 00 00"}}},
        {"IsDayOpened", {"55 00 01"},
         [](auto &d) {
             bool v;
             return d.IsDayOpened(v);
         },
         {{"91 12 00 00"}}},
        {"GetCountUnsentDoc", {"55 00 00 01 23"},
         [](auto &d) {
             std::int32_t v;
             return d.GetCountUnsentDoc(v);
         },
         {{"91 2C 00 00"}}},
        {"GetDateUnsentDoc", {"55 00 05 03 18 14 30"},
         [](auto &d) {
             double v;
             return d.GetDateUnsentDoc(v);
         },
         {{"91 2D 00 00"}}},
        {"GetFiscalParams", {StateAnswer{}.Hex(), "55 00 00 00 07", "55 00 00 00 00 12 34"},
         [](auto &d) {
             std::int32_t a, b, c;
             double t;
             // Three commands go out in order: the state query 3F, then registers 0x35 and 0x33
             // with indexes 01 01, each taking the next scripted answer.
             return d.GetFiscalParams(a, b, c, t);
         },
         {{"3F"}, {"91 35 01 01"}, {"91 33 01 01"}}},
        {"GetCash", {"55 00 00 00 00 00 12 34 56"},
         [](auto &d) {
             Currency v;
             return d.GetCash(v);
         },
         {{"4D"}}},
        {"SetDateTime year 2051", {kOk, kOk},
         [](auto &d) {
             // The date goes first as 64 with day 04, month 07 and year 51 (packed from 2051 %
             // 100), then the time as 4B 13 05 09, every field in BCD.
             return d.SetDateTime(platform::LocalTimeToOleDate(platform::LocalTime{2051, 7, 4, 13, 5, 9, 0}));
         },
         {{"64 04 07 51"}, {"4B 13 05 09"}}},
        // Settings tables
        {"GetFieldAsByte", {"55 00 01"},
         [](auto &d) {
             std::uint8_t v;
             // Field reads send 46, the table, the row as two bytes and the field, so table 2, row
             // 1, field 24 give 02 00 01 18.
             return d.GetFieldAsByte(2, 1, 24, v);
         },
         {{"46 02 00 01 18"}}},
        {"GetFieldAsStr row sends its low byte", {"55 00 41"},
         [](auto &d) {
             std::string v;
             // Row 0x0105 goes out as 00 05: only its low byte is sent, after a zero.
             return d.GetFieldAsStr(6, 0x0105, 1, v);
         },
         {{"46 06 00 05 01"}}},
        {"GetFieldAsCurrency", {"55 00 12 34"},
         [](auto &d) {
             Currency v;
             return d.GetFieldAsCurrency(2, 1, 11, v);
         },
         {{"46 02 00 01 0B"}}},
        {"GetFieldAsHex", {"55 00 AB"},
         [](auto &d) {
             std::string v;
             return d.GetFieldAsHex(3, 30, 1, v);
         },
         {{"46 03 00 1E 01"}}},
        {"GetCommonValueBool", {"55 00 01"},
         [](auto &d) {
             bool v;
             // Common values are read from table 2, row 1, so GetCommonValueBool(24) sends the
             // same bytes as GetFieldAsByte(2, 1, 24).
             return d.GetCommonValueBool(24, v);
         },
         {{"46 02 00 01 18"}}},
        {"GetCommonValueByte", {"55 00 01"},
         [](auto &d) {
             std::uint8_t v;
             return d.GetCommonValueByte(5, v);
         },
         {{"46 02 00 01 05"}}},
        {"GetCommonValueHex", {"55 00 01"},
         [](auto &d) {
             std::string v;
             return d.GetCommonValueHex(6, v);
         },
         {{"46 02 00 01 06"}}},
        {"GetCommonValueBIN", {"55 00 01 02"},
         [](auto &d) {
             std::string_view v;
             return d.GetCommonValueBIN(7, v);
         },
         {{"46 02 00 01 07"}}},
        {"GetPaymentType", {"55 00 41"},
         [](auto &d) {
             std::string v;
             // In the writes below, numbers go as BCD (1234 as 12 34, 77 as 00 77). SetFieldAsHex
             // pads or cuts its digits to the byte count given, and SetFieldAsStr converts text,
             // so "$A" goes as FC 41.
             return d.GetPaymentType(2, v);
         },
         {{"46 0C 00 02 01"}}},
        {"SetFieldAsByte", {kOk}, [](auto &d) { return d.SetFieldAsByte(2, 1, 3, 2); }, {{"50 02 00 01 03 02"}}},
        {"SetFieldAsBCD", {kOk}, [](auto &d) { return d.SetFieldAsBCD(2, 1, 10, 1234); },
         {{"50 02 00 01 0A 12 34"}}},
        {"SetFieldAsCurrency", {kOk}, [](auto &d) { return d.SetFieldAsCurrency(2, 1, 11, C(123400)); },
         {{"50 02 00 01 0B 12 34"}}},
        {"SetFieldAsStr", {kOk}, [](auto &d) { return d.SetFieldAsStr(6, 1, 1, "$A"); }, {{"50 06 00 01 01 FC 41"}}},
        {"SetFieldAsHex short digits", {kOk}, [](auto &d) { return d.SetFieldAsHex(2, 1, 9, "12345", 4); },
         {{"50 02 00 01 09 00 01 23 45"}}},
        {"SetFieldAsHex long digits", {kOk}, [](auto &d) { return d.SetFieldAsHex(2, 1, 9, "123456789", 4); },
         {{"50 02 00 01 09 12 34 56 78"}}},
        {"SetCommonValueBool", {kOk}, [](auto &d) { return d.SetCommonValueBool(24, true); },
         {{"50 02 00 01 18 01"}}},
        {"SetCommonValueByte", {kOk}, [](auto &d) { return d.SetCommonValueByte(3, 2); }, {{"50 02 00 01 03 02"}}},
        {"SetCommonValueBCD", {kOk}, [](auto &d) { return d.SetCommonValueBCD(40, 77); }, {{"50 02 00 01 28 00 77"}}},
        {"SetCommonValueHex", {kOk}, [](auto &d) { return d.SetCommonValueHex(41, "ABCD", 3); },
         {{"50 02 00 01 29 00 AB CD"}}},
        {"GetHeaderFooter", {"55 00 41"},
         [](auto &d) {
             std::string v;
             // This reads table 6 at the given row, field 1, where SetHeaderFooter writes. With
             // slot 4 at 6 bytes, "AB" is padded there with four spaces.
             return d.GetHeaderFooter(4, v);
         },
         {{"46 06 00 04 01"}}},
        {"SetHeaderFooter pads to FieldLen 4", {kOk}, [](auto &d) { return d.SetHeaderFooter(2, "AB"); },
         {{"50 06 00 02 01 41 42 20 20 20 20"}}},
        {"SetOperator password then name", {kOk, kOk},
         [](auto &d) { return d.SetOperator(3, "1234567899", "Ivan"); },
         {{"50 03 00 03 01 12 34 56 78"}, {"50 03 00 03 02 49 76 61"}}},
        {"GetOperator password then name", {"55 00 00 00 00 30", "55 00 41"},
         [](auto &d) {
             std::string p, n;
             // Table 3 gives field 1 to the password and field 2 to the name, read in that order.
             // SetOperator writes them in the same order and cuts "Ivan" to slot 1's three bytes.
             return d.GetOperator(3, p, n);
         },
         {{"46 03 00 03 01"}, {"46 03 00 03 02"}}},
        {"SetSection tax then name", {kOk, kOk}, [](auto &d) { return d.SetSection(2, "S", 1); },
         {{"50 07 00 02 02 01"}, {"50 07 00 02 01 53 20 20 20 20"}}},
        {"GetSection name then tax", {"55 00 41", "55 00 02"},
         [](auto &d) {
             std::string n;
             std::uint8_t t;
             // SetSection writes the tax (field 2) before the name, which is padded to slot 3's
             // five bytes, while GetSection reads the name first.
             return d.GetSection(2, n, t);
         },
         {{"46 07 00 02 01"}, {"46 07 00 02 02"}}},
        {"SetPaymentType", {kOk}, [](auto &d) { return d.SetPaymentType(1, "Card"); },
         {{"50 0C 00 01 01 43 61 72 64"}}},
        // Requisites
        {"GetSerialNum", {"55 00 01 00 00 00 00 31"},
         [](auto &d) {
             std::string v;
             // Each requisite reader starts at block 00 of its little-endian tag: F5 03 is 1013,
             // then FA 03 (1018), 0D 04 (1037) and 18 04 (1048). The count 01 in the answer ends
             // the read after one block.
             return d.GetSerialNum(v);
         },
         {{"E9 F5 03 00"}}},
        {"GetUserINN", {"55 00 01 00 00 00 00 31"},
         [](auto &d) {
             std::string v;
             return d.GetUserINN(v);
         },
         {{"E9 FA 03 00"}}},
        {"GetKKTRegNum", {"55 00 01 00 00 00 00 31"},
         [](auto &d) {
             std::string v;
             return d.GetKKTRegNum(v);
         },
         {{"E9 0D 04 00"}}},
        {"GetUserName", {"55 00 01 00 00 00 00 31"},
         [](auto &d) {
             std::string v;
             // Further down, requisite writes put the tag and length little-endian after E8: tag
             // F0 03 with length 03 00 for "a@b", and tag FD 03 with length 04 00 for "Ivan".
             // SetRequisite copies its tag and value bytes unchanged.
             return d.GetUserName(v);
         },
         {{"E9 18 04 00"}}},
        {"SetRequisite", {kOk}, [](auto &d) { return d.SetRequisite("\x01\x02", "\x03"); }, {{"E8 01 02 03"}}},
        // Receipts
        {"OpenReceipt electronic", {kOk}, [](auto &d) { return d.OpenReceipt(1, true); }, {{"92 04 01"}}},
        {"OpenReceipt paper", {kOk}, [](auto &d) { return d.OpenReceipt(2, false); }, {{"92 00 02"}}},
        {"RegisterItem",
         {kOk},
         [](auto &d) {
             d.SetRecType(1);
             d.SetFieldLen(5, 8);
             // The name is cut or padded with zero bytes to slot 5's length, 8 here. 12.345 rounds
             // half to even to 00 00 00 00 12 34, and 1.5 goes as 1500 thousandths, 00 00 00 15
             // 00.
             return d.RegisterItem("Milk", C(123450), C(15000), C(0), 1, 2, C(0), 1, "");
         },
         {{"E6 02 4D 69 6C 6B 00 00 00 00 00 00 00 00 12 34 00 00 00 15 00 01 00 00 00 00 00 00 00 01 02 " +
           k16Zeros + " 00"}}},
        {"RegisterItem negative discount and bar code",
         {kOk},
         [](auto &d) {
             d.SetRecType(1);
             d.SetFieldLen(5, 2);
             // With slot 5 at 2 the name is cut to "Mi", and the -10.00 discount appears as a 01
             // byte followed by 00 00 00 00 10 00.
             return d.RegisterItem("Milk", C(10000), C(10000), C(-100000), 3, 4, C(0), 1, "4601");
         },
         {{"E6 02 4D 69 00 00 00 00 01 00 00 00 00 10 00 01 01 00 00 00 00 10 00 03 04 34 36 30 31 00"}}},
        {"RegisterItemCorrection",
         {kOk},
         [](auto &d) {
             d.SetRecType(7);
             d.SetFieldLen(5, 4);
             // The command carries an empty name of four zero bytes, then 99.99 as 00 00 00 00 99
             // 99 in the price place, then a quantity of one, 00 00 00 10 00.
             return d.RegisterItemCorrection(C(999900));
         },
         {{"E6 00 00 00 00 00 00 00 00 00 99 99 00 00 00 10 00 00 00 00 00 00 00 00 00 00 00 " + k16Zeros +
           " 00"}}},
        {"StartItem", {kOk}, [](auto &d) { return d.StartItem(); }, {{"EA 00 01 00"}}},
        {"CompleteItem net price 96.6667",
         {kOk},
         [](auto &d) {
             // The net price 100 - 10 / 3 = 96.6667 goes out rounded to hundredths as 96 67. The
             // quantity 3 appears as 00 00 00 30 00, 290.00 as 02 90 00 and 48.33 as 48 33, and
             // the name "Tea" comes last.
             return d.CompleteItem("Tea", C(1000000), C(30000), C(2900000), C(100000), 1, C(483300), 1, 1, 4);
         },
         {{"EB 02 00 00 00 00 00 96 67 00 00 00 30 00 00 00 00 00 02 90 00 01 00 00 00 00 00 48 33 01 01 04 00 "
           "00 00 00 00 00 10 00 00 00 54 65 61"}}},
        {"Discount percent", {kOk}, [](auto &d) { return d.Discount(1, 0, C(-125000)); },
         {{"43 00 01 00 01 00 12 50"}}},
        {"Discount amount", {kOk}, [](auto &d) { return d.Discount(0, 1, C(125000)); },
         {{"43 00 00 01 00 00 00 00 12 50"}}},
        {"PayReceipt", {"55 00 00 00 00 00 00 00 00 00 00 50"},
         [](auto &d) {
             Currency b, c;
             // 100.50 is 10050 hundredths, so after 99, a zero byte and type 03 it goes as five
             // BCD bytes, 00 00 01 00 50. The two outputs are filled but not checked.
             return d.PayReceipt(3, C(1005000), b, c);
         },
         {{"99 00 03 00 00 01 00 50"}}},
        {"CloseReceipt", {kOk}, [](auto &d) { return d.CloseReceipt(1, C(0)); }, {{"4A 00 01 00 00 00 00 00"}}},
        {"CancelReceipt open", {openReceipt.Hex(), kOk}, [](auto &d) { return d.CancelReceipt(); },
         {{"3F"}, {"59"}}},
        {"SetCustomerAddress", {kOk}, [](auto &d) { return d.SetCustomerAddress("a@b"); },
         {{"E8 01 01 00 F0 03 03 00 61 40 62"}}},
        {"SetOperatorName", {kOk}, [](auto &d) { return d.SetOperatorName("Ivan"); },
         {{"E8 01 01 00 FD 03 04 00 49 76 61 6E"}}},
        {"SetTaxSystem 2", {kOk}, [](auto &d) { return d.SetTaxSystem(2); }, {{"E8 00 01 00 1F 04 01 00 04"}}},
        {"SetPaymentRequisite", {kOk}, [](auto &d) { return d.SetPaymentRequisite(1215, C(125000)); },
         {{"E8 01 01 00 BF 04 04 00 31 32 2C 35"}}},
        // Shift, reports, documents
        {"OpenDay", {kOk}, [](auto &d) { return d.OpenDay(); }, {{"9A 00 8D 93 8B 85 82 8E 89 20 97 85 8A"}}},
        {"XReport", {kOk, "55 02 00"}, [](auto &d) { return d.XReport(1); }, {{"67 01"}, {"45", 2000}}},
        {"ZReport", {kOk, "55 03 00"}, [](auto &d) { return d.ZReport(); }, {{"5A", 40000}, {"45", 2000}}},
        {"PrintRepByDates", {kOk},
         [](auto &d) { return d.PrintRepByDates(Date(2018, 1, 1), Date(2018, 1, 31) + 0.75, false); },
         {{"AC 01 01 01 18 31 01 18"}}},
        {"PrintRepByDays", {kOk}, [](auto &d) { return d.PrintRepByDays(1, 12, true); },
         {{"AD 00 00 01 00 12"}}},
        {"PrintDayJournal", {kOk}, [](auto &d) { return d.PrintDayJournal(5); }, {{"AA 00 05"}}},
        {"PrintDocByNum", {kOk}, [](auto &d) { return d.PrintDocByNum(1234); }, {{"AB 00 00 12 34"}}},
        {"Encash in", {kOk}, [](auto &d) { return d.Encash(C(1505000)); }, {{"49 00 00 00 01 50 50"}}},
        {"Encash out", {kOk}, [](auto &d) { return d.Encash(C(-1505000)); }, {{"4F 00 00 00 01 50 50"}}},
        {"Encash zero sends nothing", {}, [](auto &d) { return d.Encash(C(0)); }, {}},
        {"OpenDrawer", {kOk}, [](auto &d) { return d.OpenDrawer(); }, {{"80"}}},
        // Text printing
        {"PrintString", {kOk}, [](auto &d) { return d.PrintString("Hi"); }, {{"4C 48 69"}}},
        {"PrintField", {kOk}, [](auto &d) { return d.PrintField("Hi"); },
         {{"87 00 01 00 01 00 0A 01 01 00 00 00 48 69"}}},
        {"PrintHeader", {kOk}, [](auto &d) { return d.PrintHeader(); }, {{"6C"}}},
        {"PrintFooter", {kOk}, [](auto &d) { return d.PrintFooter(); }, {{"73"}}},
        {"Cut partial", {kOk}, [](auto &d) { return d.Cut(false); }, {{"75 01"}}},
        {"Cut full", {kOk}, [](auto &d) { return d.Cut(true); }, {{"75 00"}}},
    };
}

namespace {

class OperationsTable : public ::testing::Test {
protected:
    // Built with a comma for the length of each test. The SetPaymentRequisite case expects 12.50
    // written as the text 12,5, bytes 31 32 2C 35, after tag BF 04, which is 1215.
    test_support::LocaleGuard comma_{OLESTR(',')};
};

TEST_F(OperationsTable, EveryOperationSendsItsExactBytes) {
    for (const OpCase &c : registrar_test::AllOperationCases()) {
        SCOPED_TRACE(c.name);
        TScriptedDevice d;
        // Slot 1 cuts the operator name to 3, slot 2 fits the payment type's 4, slot 3 pads the
        // section name to 5, and slot 4 pads the header line to 6.
        d.SetLineLen(32);
        for (int i = 1; i <= 4; ++i) d.SetFieldLen(i, 2 + i);  // 3, 4, 5, 6
        for (const std::string &a : c.answers) d.Answer(a);
        // Every case must succeed against its scripted answers, including the zero Encash that
        // sends nothing.
        EXPECT_EQ(c.run(d), 0);
        ASSERT_EQ(d.Commands().size(), c.sent.size());
        for (std::size_t i = 0; i < c.sent.size(); ++i) {
            SCOPED_TRACE(i);
            // Payload is the command code followed by its parameters, so the PrintString case
            // lists 4C 48 69.
            EXPECT_EQ(registrar_fake::ToHex(d.Commands()[i].Payload()), c.sent[i].hex);
            // Most cases list no time-out. ZReport expects 40000 ms on 5A and 2000 ms on each 45
            // poll, and Beep is the only case sent without waiting for an answer.
            EXPECT_EQ(d.Commands()[i].Timeout, c.sent[i].timeout);
            EXPECT_EQ(d.Commands()[i].WaitResponse, c.sent[i].wait);
        }
        // A case that scripts more answers than its operation reads fails here.
        EXPECT_EQ(d.Pending(), 0u) << "answers left unused";
    }
}

TEST_F(OperationsTable, FNStatusSendsItsSubCommandInCmd) {
    TScriptedDevice d;
    d.Answer(registrar_fake::ToHex(std::string(30, '\0')));
    std::uint8_t docType, codeState, flag;
    std::string docNum;
    EXPECT_EQ(d.GetFNStatus(docType, docNum, codeState, flag), 0);
    ASSERT_EQ(d.Commands().size(), 1u);
    // GetFNStatus puts both bytes A4 30 in the command code and sends no parameters.
    EXPECT_EQ(registrar_fake::ToHex(d.Commands()[0].Cmd), "A4 30");
    EXPECT_TRUE(d.Commands()[0].Data.empty());
}

}  // namespace
