// Decoding and answers of the state, identification, register, mode and clock commands, and the
// strict checking of every command's parameter layout.
#include "emulator/charset.h"
#include "emulator_test_support.h"

namespace emulator_test {
namespace {

using emulator::U8;

class CommandsTest : public EmulatorFixture {};

// Each refusal is a two-byte answer, 0x55 then the error. Cases with too many or too few parameter
// bytes expect 0x14. Cases with the right length but a value outside its digits or set expect
// 0x13, and an unknown command expects 0x7A.
TEST_F(CommandsTest, LayoutsAreCheckedStrictly) {
    struct Case {
        const char *what;
        Bytes command;
        int error;
    } cases[] = {
        {"state with a parameter", B({0x3F, 0x00}), 0x14},
        {"open receipt without its type", B({0x92, 0x00}), 0x14},
        {"item name one byte short", RegisterItemCmd("X", 100, 1000, 1, 1).erase(10, 1), 0x14},
        {"complete item without its fixed part", B({0xEB, 0x02, 0x00}), 0x14},
        {"complete item name of 129 bytes", CompleteItemCmd(100, 1000, 100, 1, std::string(129, 'A')), 0x14},
        {"complete item price nibble A", CompleteItemCmd(100, 1000, 100, 1, "X").replace(2, 1, "\x0A"), 0x13},
        {"payment type not BCD", B({0x99, 0x00, 0x1A}) + Bcd(100, 5), 0x13},
        {"close sum not BCD", B({0x4A, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xF0}), 0x13},
        {"date nibble above 9", B({0x64, 0x3A, 0x05, 0x24}), 0x13},
        {"mode entry password short", B({0x56, 0x01, 0x00, 0x00, 0x30}), 0x14},
        {"requisite of two blocks", B({0xE8, 0x01, 0x02, 0x00, 0xED, 0x03, 0x01, 0x00, 0x41}), 0x13},
        {"start item with other bytes", B({0xEA, 0x00, 0x02, 0x00}), 0x13},
        {"report by dates not BCD", B({0xAC, 0x01, 0x01, 0x01, 0x1F, 0x31, 0x01, 0x18}), 0x13},
        {"QR code with 99 data bytes", B({0xC1, 0x00, 0x02, 0x07}) + Bytes(11, '\0') + Bytes(99, 'A'), 0x14},
        {"register query of two bytes", B({0x91, 0x12, 0x00}), 0x14},
        {"fiscal storage query other than 30", B({0xA4, 0x31}), 0x13},
        {"cut without its kind", B({0x75}), 0x14},
        {"no such command", B({0x01}), 0x7A},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Hex(Run(c.command)), Hex(B({0x55, c.error}))) << c.what;
    }
    // The log is written apart from the answer, so the test waits for it. The text matches the
    // open-receipt case, 1 parameter byte where its full form has 2.
    EXPECT_TRUE(WaitForLog("parameters of 1 bytes, the layout takes 2")) << "the reason is logged";
}

TEST_F(CommandsTest, StateAnswerLayout) {
    Bytes s = Run(B({0x3F}));
    ASSERT_EQ(s.size(), 30u);
    EXPECT_EQ(U8(s[0]), 0x55);
    EXPECT_EQ(U8(s[1]), 0x30) << "operator 30 (BCD)";
    // The bytes come from the fixture's starting clock. Register 17 in
    // RegistersHaveTheirWidthsAndRefuseUnknownParameters gives the same moment as day, month,
    // year.
    EXPECT_EQ(Hex(s.substr(3, 6)), "24 05 01 12 00 00") << "year, month, day, hour, minute, second";
    EXPECT_EQ(U8(s[9]), 0x07) << "fiscalised, shift closed, drawer closed";
    EXPECT_EQ(Hex(s.substr(10, 4)), "00 12 34 56") << "low 8 digits of the serial number";
    EXPECT_EQ(s.substr(15, 2), "31");
    EXPECT_EQ(U8(s[17]), 0);
    EXPECT_EQ(Hex(s.substr(18, 10)), "00 00 00 00 00 00 00 00 00 00");
}

TEST_F(CommandsTest, ShortStateIsModeAndFlags) {
    // The short state is mode then flags. Entering mode 2 changes only the mode byte.
    EXPECT_EQ(Hex(Run(B({0x45}))), "55 00 00");
    EnterMode(2);
    EXPECT_EQ(Hex(Run(B({0x45}))), "55 02 00");
}

TEST_F(CommandsTest, IdentificationCarriesModelVersionAndName) {
    emulator::EmulatorOptions o;
    o.registrar.model = 77;
    Start(o);
    Bytes a = Run(B({0xA5}));
    ASSERT_GE(a.size(), 12u);
    EXPECT_EQ(U8(a[0]), 0x00);
    EXPECT_EQ(U8(a[3]), 77);
    EXPECT_EQ(Hex(a.substr(6, 5)), "03 01 00 56 37");
    // The model set in the options appears both in the model byte and at the end of the name read
    // from CP866.
    EXPECT_EQ(emulator::Cp866ToUtf8(a.substr(11)), "Kestrel DADIVA-77Ф");
    EnterMode(4);
    // The field width comes back in BCD: 0x24 reads as 24.
    EXPECT_EQ(Hex(Ok(ReadFieldCmd(2, 1, 55))), "55 00 24") << "model 77 prints 24 characters";
}

TEST_F(CommandsTest, VersionAndFiscalStorageStatus) {
    EXPECT_EQ(Hex(Run(B({0x9D, 0x03}))), "55 00 01 00 00 01 23");
    // Only version query 0x03 is answered here; 0x07 is refused with 0x13.
    EXPECT_EQ(Hex(Run(B({0x9D, 0x07}))), "55 13");
    ASSERT_EQ(Sale("Хлеб", 5000, 1000, 5000), 0);
    Bytes f = Run(B({0xA4, 0x30}));
    ASSERT_EQ(f.size(), 32u);
    EXPECT_EQ(U8(f[1]), 0x03) << "phase: fiscal mode";
    EXPECT_EQ(U8(f[4]), 1) << "shift open";
    EXPECT_EQ(f.substr(11, 16), "9999078900001234");
    // The sale opened a shift and printed a receipt, so the last document number is 2.
    EXPECT_EQ(U8(f[28]), 2) << "the last document's number (shift opening, receipt), low byte";
    // The phase given as 15 reads back as 0x15 in byte 1, and the flag 0x80 appears in byte 5.
    emu->SetFnStatus(15, 0x80);
    f = Run(B({0xA4, 0x30}));
    EXPECT_EQ(U8(f[1]), 0x15);
    EXPECT_EQ(U8(f[5]), 0x80);
}

TEST_F(CommandsTest, RegistersHaveTheirWidthsAndRefuseUnknownParameters) {
    struct Case {
        int reg, par1, par2;
        std::size_t size;  // value bytes; 0: refused with 0x6C
    } cases[] = {
        {1, 1, 0, 6}, {1, 2, 0, 6}, {1, 3, 0, 0}, {4, 0, 0, 6}, {5, 0, 0, 6}, {8, 0, 0, 2}, {9, 0, 0, 2},
        {10, 0, 0, 7}, {13, 0, 0, 7}, {17, 0, 0, 6}, {18, 0, 0, 1}, {44, 0, 0, 3}, {45, 0, 0, 5},
        {47, 0, 0, 16}, {51, 1, 1, 5}, {51, 0, 0, 0}, {53, 1, 1, 3}, {53, 2, 0, 2}, {54, 0, 0, 1},
        {55, 0, 0, 4}, {4, 1, 0, 0}, {99, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Bytes a = Run(RegisterCmd(c.reg, c.par1, c.par2));
        if (c.size == 0) {
            EXPECT_EQ(Hex(a), "55 6C") << c.reg << "," << c.par1 << "," << c.par2;
        } else {
            // A value answer is two leading bytes, then the value; substr(2) below strips those
            // two bytes.
            EXPECT_EQ(a.size(), c.size + 2) << c.reg << "," << c.par1 << "," << c.par2;
        }
    }
    EXPECT_EQ(Hex(Run(RegisterCmd(17, 0, 0)).substr(2)), "01 05 24 12 00 00");
    EXPECT_EQ(Hex(Run(RegisterCmd(54, 0, 0)).substr(2)), "02");
}

TEST_F(CommandsTest, ModeEntryChecksPasswordAndOperatorRights) {
    // An unknown password is refused with 0x8C, apart from the rights refusal 0x1E that follows.
    EXPECT_EQ(Error(EnterModeCmd(1, 12345678)), 0x8C);
    EXPECT_EQ(Error(EnterModeCmd(4, 1)), 0x1E) << "a cashier may not program";
    EXPECT_EQ(Error(EnterModeCmd(3, 1)), 0x1E);
    // From here the order matters. Mode 3 is entered, so entering mode 1 is refused. The first
    // 0x48 leaves mode 3 and the second shows that leaving mode 0 is not an error. A cashier
    // entering with password 5 then appears as operator 05 in the state.
    EXPECT_EQ(Error(EnterModeCmd(3, 29)), 0) << "the administrator may close the shift";
    EXPECT_EQ(Error(EnterModeCmd(1, 30)), 0x66) << "mode 3 must be left first";
    EXPECT_EQ(Error(B({0x48})), 0);
    EXPECT_EQ(Error(B({0x48})), 0) << "leaving mode 0 succeeds";
    EXPECT_EQ(Error(EnterModeCmd(7, 30)), 0x13);
    EXPECT_EQ(Error(EnterModeCmd(1, 5)), 0);
    EXPECT_EQ(U8(Run(B({0x3F}))[1]), 0x05) << "the cashier is operator 5";
}

TEST_F(CommandsTest, CommandsOutsideTheirModeAreRefused) {
    EXPECT_EQ(Error(B({0x92, 0x00, 0x01})), 0x66);
    EXPECT_EQ(Error(B({0x5A})), 0x66);
    EXPECT_EQ(Error(ReadFieldCmd(2, 1, 24)), 0x66);
    EnterMode(1);
    EXPECT_EQ(Error(B({0x64, 0x01, 0x01, 0x24})), 0x66) << "the date is set in mode 0 or 4 only";
    EXPECT_EQ(Error(B({0x4C}) + Printing("в любом режиме")), 0);
}

TEST_F(CommandsTest, NewDateAsksForConfirmationOnce) {
    EXPECT_EQ(Error(B({0x64, 0x15, 0x06, 0x51})), 0x16);
    EXPECT_EQ(Error(B({0x64, 0x15, 0x06, 0x51})), 0) << "the same date again confirms it";
    EXPECT_EQ(Error(B({0x4B, 0x09, 0x30, 0x00})), 0);
    // Register 17 keeps the bytes in the order the date and time commands took them.
    EXPECT_EQ(Hex(Run(RegisterCmd(17, 0, 0)).substr(2)), "15 06 51 09 30 00");
    // 65 seconds on from 09:30:00 is 09:31:05.
    clock.Advance(65 * 1000);
    EXPECT_EQ(Hex(Run(RegisterCmd(17, 0, 0)).substr(2)), "15 06 51 09 31 05") << "the clock runs on";
    EXPECT_EQ(Error(B({0x64, 0x15, 0x06, 0x51})), 0) << "today's date needs no confirmation";
    EnterMode(4);
    // In mode 4 each of these values is refused with its own code.
    EXPECT_EQ(Error(B({0x64, 0x31, 0x02, 0x24})), 0x94);
    EXPECT_EQ(Error(B({0x4B, 0x24, 0x00, 0x00})), 0x95);
}

TEST_F(CommandsTest, CashBeepAndDrawer) {
    // The cash answer starts at zero, and after the sale its value bytes are no longer zero.
    EXPECT_EQ(Hex(Run(B({0x4D}))), "55 00 00 00 00 00 00 00");
    EXPECT_EQ(Hex(Run(B({0x47}))), "55 00");
    EXPECT_EQ(Hex(Run(B({0x80}))), "55 00");
    // After 0x47 and 0x80, bit 0x04 of the flag byte is clear. It was set in the starting state's
    // 0x07.
    EXPECT_EQ(U8(Run(B({0x3F}))[9]) & 0x04, 0) << "drawer open";
    ASSERT_EQ(Sale("Молоко", 8990, 2000, 20000), 0);
    EXPECT_EQ(Hex(Run(B({0x4D}))), "55 00 00 00 00 01 79 80");
    EXPECT_EQ(U8(Run(B({0x3F}))[9]) & 0x04, 0x04) << "closed again by the next receipt";
}

}  // namespace
}  // namespace emulator_test

namespace emulator_test {
namespace {

// Garbage from a broken host: every command code the register knows and some it does not, with
// parameters of random length and content. Each gets an answer; none stops the register.
TEST_F(CommandsTest, RandomCommandsAlwaysGetAnAnswer) {
    const int codes[] = {0x3F, 0x45, 0xA5, 0x9D, 0xA4, 0x4D, 0x47, 0x80, 0x91, 0x56, 0x48, 0x64, 0x4B, 0x46,
                         0x50, 0xE9, 0xE8, 0x92, 0xE6, 0xEA, 0xEB, 0x43, 0x99, 0x4A, 0x59, 0x9A, 0x67, 0x5A,
                         0x49, 0x4F, 0xAC, 0xAD, 0xAA, 0xAB, 0x4C, 0x87, 0xC1, 0x6C, 0x73, 0x75, 0x00, 0xFF};
    std::uint32_t seed = 12345;
    // A fixed seed makes the same 1500 commands on every run. Each step keeps 15 bits of the new
    // seed.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int i = 0; i < 1500; ++i) {
        Bytes command(1, static_cast<char>(codes[next() % (sizeof codes / sizeof codes[0])]));
        // Parameters are 0 to 119 bytes long, which covers both short and long layouts.
        const std::size_t length = next() % 120;
        for (std::size_t k = 0; k < length; ++k) command.push_back(static_cast<char>(next() & 0xFF));
        // Now and then a valid mode entry, so that commands of every mode get through.
        if (i % 50 == 0) {
            Run(B({0x59}));
            Run(B({0x48}));
            // 0x48 leaves any mode before mode 1 to 6 is entered with password 30. Without this
            // the commands bound to a mode would only ever meet a mode refusal.
            Run(EnterModeCmd(static_cast<int>(1 + next() % 6), 30));
        }
        const Bytes answer = Run(command);
        ASSERT_FALSE(answer.empty()) << "command " << Hex(command);
        // Identification is left out because its answer starts with 0x00 (see
        // IdentificationCarriesModelVersionAndName).
        if (U8(command[0]) != 0xA5) {
            EXPECT_EQ(U8(answer[0]), 0x55) << "command " << Hex(command);
        }
    }
}

}  // namespace
}  // namespace emulator_test
