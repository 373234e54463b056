// Settings tables, requisites and text printing: what reads back after a write, the character
// sets, multi-block requisites, and what the tape shows.
#include "emulator/charset.h"
#include "emulator_test_support.h"

namespace emulator_test {
namespace {

using emulator::U8;

// Every test here starts in mode 4; tests that need another mode call ExitMode first.
class TablesTest : public EmulatorFixture {
protected:
    void SetUp() override {
        EmulatorFixture::SetUp();
        EnterMode(4);
    }
};

TEST_F(TablesTest, TextWrittenInThePrintingSetReadsBackThroughTheTableSet) {
    // The text is 25 characters, each one byte in the table set. After the answer's two leading
    // bytes, the 42-byte field holds those 25 bytes followed by 17 spaces.
    const std::string text = "Кассир Ёжиков $5 №7 € — »";
    Ok(WriteFieldCmd(3, 2, 2, Printing(text)));
    Bytes a = Ok(ReadFieldCmd(3, 2, 2));
    ASSERT_EQ(a.size(), 2u + 42u) << "the field is FieldLen 1 (42 for model 67) wide";
    EXPECT_EQ(a.substr(2, emulator::Utf8ToTableSet(text).size()), emulator::Utf8ToTableSet(text));
    EXPECT_EQ(U8(a[2]), 0x0A) << "К is 0x0A in the table set";
    EXPECT_EQ(a.substr(2 + 25), Bytes(17, ' ')) << "padded with spaces";
}

// Each case pairs a table request with the error it must draw; the command's hex is printed so a
// failing case can be told apart.
TEST_F(TablesTest, FieldAddressingErrors) {
    struct Case {
        Bytes command;
        int error;
    } cases[] = {
        {ReadFieldCmd(9, 1, 1), 0x91},  {ReadFieldCmd(3, 31, 1), 0x92}, {ReadFieldCmd(3, 1, 3), 0x93},
        {ReadFieldCmd(2, 2, 1), 0x92},  {ReadFieldCmd(6, 21, 1), 0x92}, {ReadFieldCmd(2, 1, 121), 0x93},
        {B({0x46, 0x06, 0x01, 0x01, 0x01}), 0x92},  // row high byte not 0
        {WriteFieldCmd(6, 1, 1, Bytes(43, 'A')), 0x14},
        {WriteFieldCmd(2, 1, 24, B({0x01, 0x00})), 0x14},
        {WriteFieldCmd(2, 1, 55, B({0x4A})), 0x13},
        {WriteFieldCmd(7, 1, 2, B({0x07})), 0x13},
        {WriteFieldCmd(3, 1, 1, B({0x00, 0x00, 0x00, 0xAB})), 0x13},
    };
    for (const Case &c : cases) EXPECT_EQ(Error(c.command), c.error) << Hex(c.command);
}

TEST_F(TablesTest, FactorySettings) {
    // Field 55's byte reads as two decimal digits: 0x32 is the default width of 32 that the
    // line-length test relies on.
    EXPECT_EQ(Hex(Ok(ReadFieldCmd(2, 1, 55))), "55 00 32");
    EXPECT_EQ(Hex(Ok(ReadFieldCmd(2, 1, 24))), "55 00 00") << "no automatic cut";
    // Row 30's password field ends in 0x30, the 30 that EnterModeCmd(4, 30) uses until the
    // password is changed.
    EXPECT_EQ(Hex(Ok(ReadFieldCmd(3, 30, 1))), "55 00 00 00 00 30");
    EXPECT_EQ(Hex(Ok(ReadFieldCmd(2, 1, 88))), "55 00 C0 A8 00 0A");
    EXPECT_EQ(Hex(Ok(ReadFieldCmd(2, 1, 91))), "55 00 77 78");
    EXPECT_EQ(emulator::TableSetToUtf8(Ok(ReadFieldCmd(12, 1, 1)).substr(2, 9)), "НАЛИЧНЫМИ");
}

TEST_F(TablesTest, AddressTakesFourBytesOrEightRightAligned) {
    // The eight-byte form is stored as its last four bytes when the first four are zero; a
    // non-zero leading byte is refused with 0x14.
    Ok(WriteFieldCmd(2, 1, 88, B({0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x05})));
    EXPECT_EQ(Hex(Ok(ReadFieldCmd(2, 1, 88))), "55 00 0A 00 00 05");
    EXPECT_EQ(Error(WriteFieldCmd(2, 1, 89, B({0x01, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x05}))), 0x14);
}

TEST_F(TablesTest, NewOperatorPasswordEntersModes) {
    // The new password goes in as four BCD bytes, 4321; after leaving the mode, the old 30 is
    // refused with 0x8C.
    Ok(WriteFieldCmd(3, 30, 1, Bcd(4321, 4)));
    ExitMode();
    EXPECT_EQ(Error(EnterModeCmd(4, 30)), 0x8C);
    EXPECT_EQ(Error(EnterModeCmd(4, 4321)), 0);
}

TEST_F(TablesTest, LineLengthSettingDecidesThePrintingWidthWithinTheModelsRange) {
    ExitMode();
    EXPECT_EQ(Error(B({0x4C}) + Bytes(33, 'A')), 0x14) << "32 characters by default";
    EnterMode(4);
    // The written 0x48 reads as 48 characters, so a 48-character line then prints. 0x20 reads as
    // 20, below the range, so the width falls back to 32.
    Ok(WriteFieldCmd(2, 1, 55, B({0x48})));
    ExitMode();
    EXPECT_EQ(Error(B({0x4C}) + Bytes(48, 'A')), 0);
    EnterMode(4);
    Ok(WriteFieldCmd(2, 1, 55, B({0x20})));  // 20 lies outside 24..64: the default applies
    ExitMode();
    EXPECT_EQ(Error(B({0x4C}) + Bytes(32, 'A')), 0);
}

TEST_F(TablesTest, LongRequisiteComesInBlocksOf32Bytes) {
    // The tag goes low byte first, 0x18 0x04 being 0x0418 = 1048, followed by the block index. In
    // the answer, byte 2 holds the block count, bytes 4 and 5 echo the tag, and the data starts at
    // byte 7.
    Bytes first = Ok(B({0xE9, 0x18, 0x04, 0x00}));  // tag 1048
    const int blocks = U8(first[2]);
    ASSERT_GE(blocks, 2);
    EXPECT_EQ(Hex(first.substr(4, 2)), "18 04");
    Bytes joined = first.substr(7);
    // Blocks 1 to blocks-1 are appended in order and the joined bytes decode from CP866. Asking
    // for index blocks, one past the last, gives 0xDA, as does the unknown tag 0x0999.
    for (int b = 1; b < blocks; ++b) joined += Ok(B({0xE9, 0x18, 0x04, b})).substr(7);
    EXPECT_EQ(emulator::Cp866ToUtf8(joined), "Общество с ограниченной ответственностью \"Пустельга и партнёры\"");
    EXPECT_EQ(Error(B({0xE9, 0x18, 0x04, blocks})), 0xDA);
    EXPECT_EQ(Error(B({0xE9, 0x99, 0x09, 0x00})), 0xDA);
    // These short requisites come in one block of fixed width; 1018 is padded with two spaces.
    EXPECT_EQ(Ok(B({0xE9, 0xF5, 0x03, 0x00})).substr(7), "0000000000123456") << "tag 1013";
    EXPECT_EQ(Ok(B({0xE9, 0xFA, 0x03, 0x00})).substr(7), "7707123456  ") << "tag 1018";
    EXPECT_EQ(Ok(B({0xE9, 0x0D, 0x04, 0x00})).substr(7), "0000000001012345") << "tag 1037";
}

TEST_F(TablesTest, RequisiteWritesAreChecked) {
    EXPECT_EQ(Error(RequisiteCmd(1, 1021, Printing("Иванов"))), 0x66) << "not in mode 4";
    ExitMode();
    EnterMode(1);
    EXPECT_EQ(Error(RequisiteCmd(1, 1021, Printing("Иванов"))), 0);
    EXPECT_EQ(Error(RequisiteCmd(1, 1008, Printing("a@b.ru"))), 0x9A) << "needs an open receipt";
    Bytes badLength = RequisiteCmd(1, 1008, Printing("a@b.ru"));
    badLength[6] = '\x09';
    EXPECT_EQ(Error(badLength), 0x14);
    // Tag 999 is refused with 0xE7.
    EXPECT_EQ(Error(RequisiteCmd(1, 999, B({0x01}))), 0xE7);
    Ok(B({0x92, 0x00, 0x01}));
    // With the 0x92 request done, tag 1055 with value 3 is refused with 0xEE. Register 0x37's
    // bytes 4 and 5 then carry the extended code as decimal digits, 01 03 for 103. A second write
    // of the accepted value 4 gives 02 01, that is 201.
    EXPECT_EQ(Error(RequisiteCmd(0, 1055, B({0x03}))), 0xEE);
    EXPECT_EQ(Hex(Ok(RegisterCmd(0x37, 0, 0)).substr(4, 2)), "01 03") << "extended error 103";
    EXPECT_EQ(Error(RequisiteCmd(0, 1055, B({0x04}))), 0);
    EXPECT_EQ(Error(RequisiteCmd(0, 1055, B({0x04}))), 0xEE) << "written twice";
    EXPECT_EQ(Hex(Ok(RegisterCmd(0x37, 0, 0)).substr(4, 2)), "02 01");
}

class PrintingTest : public EmulatorFixture {};

TEST_F(PrintingTest, LinesFieldsQrHeaderFooterAndCutsOnTheTape) {
    // Clearing the tape first lets the whole tape be compared line by line.
    emu->ClearTape();
    Ok(B({0x4C}) + Printing("Строка №1 $"));
    // 0x4C with no text prints an empty line.
    Ok(B({0x4C}));
    Ok(B({0x87, 0x00, 0x01, 0x00, 0x01, 0x00, 0x0A, 0x01, 0x01, 0x00, 0x00, 0x00}) + Printing("ИТОГ"));
    // The QR payload is CP1251 text padded with zero bytes to 100 bytes; the tape shows the text
    // without the padding.
    Bytes qr = emulator::Utf8ToCp1251("t=20240501T1200&s=10.00");
    qr.resize(100, '\0');
    Ok(B({0xC1, 0x00, 0x02, 0x07, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}) + qr);
    Ok(B({0x6C}));
    Ok(B({0x73}));
    // 0x75 0x01 ends up on the tape as a partial cut and 0x75 0x00 as a full one.
    Ok(B({0x75, 0x01}));
    Ok(B({0x75, 0x00}));
    const std::vector<std::string> expected = {
        "Строка №1 $", "", "ИТОГ", "[[QR t=20240501T1200&s=10.00]]",
        "ООО \"ПУСТЕЛЬГА\"", "г. Москва, ул. Тестовая, д. 1", "ДОБРО ПОЖАЛОВАТЬ", "",
        "СПАСИБО ЗА ПОКУПКУ!", "[[CUT partial]]", "[[CUT full]]"};
    EXPECT_EQ(emu->Tape(), expected);
}

TEST_F(PrintingTest, BadTextIsRefused) {
    EXPECT_EQ(Error(B({0x4C}) + Printing("перевод\nстроки")), 0x13);
    EXPECT_EQ(Error(B({0x4C}) + Printing("»")), 0) << "0x09 is the guillemet, not a tab";
    EXPECT_EQ(Error(B({0x87, 0x00, 0x02, 0x00, 0x01, 0x00, 0x0A, 0x01, 0x01, 0x00, 0x00, 0x00}) + Printing("X")), 0x6D);
    // Double width halves the default 32 to 16 characters, so 17 are too many.
    EXPECT_EQ(Error(B({0x87, 0x00, 0x01, 0x00, 0x01, 0x00, 0x0A, 0x02, 0x01, 0x00, 0x00, 0x00}) + Bytes(17, 'X')), 0x14)
        << "double width halves the line";
    EXPECT_EQ(Error(B({0xC1, 0x00, 0x03, 0x07}) + Bytes(111, '\0')), 0x13) << "only QR codes";
    EXPECT_EQ(Error(B({0x75, 0x02})), 0x13);
}

TEST_F(PrintingTest, TextLinesSwitchedOffPrintNothingButSucceed) {
    EnterMode(4);
    // Setting field 51 to 0 switches text lines off: 0x4C still succeeds, but the tape stays
    // empty.
    Ok(WriteFieldCmd(2, 1, 51, B({0x00})));
    ExitMode();
    emu->ClearTape();
    EXPECT_EQ(Error(B({0x4C}) + Printing("невидимая")), 0);
    EXPECT_TRUE(emu->Tape().empty());
}

}  // namespace
}  // namespace emulator_test
