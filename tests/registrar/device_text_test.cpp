// Text printing: cleaning and splitting of plain lines, the field's cut to the line length, the
// QR code's fixed 100 bytes, and a refused line ending the rest.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "registrar_fake/scripted_device.h"

using registrar_fake::TScriptedDevice;

namespace {

// The parameters of each printed line, as text.
std::vector<std::string> Lines(const TScriptedDevice &d) {
    std::vector<std::string> out;
    for (const auto &c : d.Commands()) out.push_back(c.Data);
    return out;
}

// A name for the trace, the input text, and the line parameters expected in order. An empty list
// means no command is sent.
struct SplitCase {
    const char *name;
    std::string text;
    std::vector<std::string> lines;
};

TEST(PrintString, CleansAndSplitsAtCarriageReturnsAndTheLineLength) {
    const std::string hundred(100, 'x');
    // With a line length of 32, the 100 characters split into 32, 32, 32 and 4. Empty text still
    // prints one empty line, while empty pieces between carriage returns print none.
    const SplitCase cases[] = {
        {"empty", "", {""}},
        {"only controls", "\x01\n\x1F", {""}},
        {"100 characters", hundred, {std::string(32, 'x'), std::string(32, 'x'), std::string(32, 'x'), "xxxx"}},
        {"empty pieces print nothing", "A\r\rB", {"A", "B"}},
        {"trailing carriage return", "A\r", {"A"}},
        {"only carriage returns", "\r\r", {}},
        {"line feed removed, tab and no-break space become spaces", "a\tb\nc\xA0" "d", {"a bc d"}},
        {"registrar characters", "\xB9$", {"\x24\xFC"}},
    };
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedDevice d;
        d.SetLineLen(32);
        // Each expected line gets one accepting answer, so an extra line would find the script
        // empty.
        d.OkTimes(static_cast<int>(c.lines.size()));
        EXPECT_EQ(d.PrintString(c.text), 0);
        EXPECT_EQ(Lines(d), c.lines);
        for (const auto &cmd : d.Commands()) EXPECT_EQ(cmd.Cmd, "\x4C");
    }
}

TEST(PrintString, ARefusedLineDropsTheRest) {
    TScriptedDevice d;
    d.SetLineLen(2);
    // Line length 2 splits "aabbcc" into three lines. The second is refused with 0x67, giving
    // 3604, and the third is never sent.
    d.Ok().Refuse(0x67);
    EXPECT_EQ(d.PrintString("aabbcc"), 3604);
    EXPECT_EQ(d.Commands().size(), 2u);
}

TEST(PrintString, LineLengthNotSetPrintsEachPieceWhole) {
    TScriptedDevice d;
    // With no line length set, the 70 characters before the carriage return go out as one line.
    d.OkTimes(2);
    EXPECT_EQ(d.PrintString(std::string(70, 'y') + "\rz"), 0);
    EXPECT_EQ(Lines(d), (std::vector<std::string>{std::string(70, 'y'), "z"}));
}

TEST(PrintField, CleansAllControlsAndCutsToTheLineLength) {
    TScriptedDevice d;
    d.SetLineLen(4);
    d.Ok();
    // The tab becomes a space and CR LF is removed, giving "a bcdef". After the 11 layout bytes,
    // the line length of 4 cuts this to "a bc".
    EXPECT_EQ(d.PrintField("a\tb\r\ncdef"), 0);
    EXPECT_EQ(registrar_fake::ToHex(d.Commands()[0].Data), "00 01 00 01 00 0A 01 01 00 00 00 61 20 62 63");
}

TEST(PrintQRCode, AlwaysOneHundredBytes) {
    TScriptedDevice d;
    d.OkTimes(3);
    // After the 14 layout bytes the text always takes 100 bytes: 150 characters are cut to 100,
    // and ten digits are followed by 90 zero bytes.
    ASSERT_EQ(d.PrintQRCode(WideString(150, OLESTR('q'))), 0);
    ASSERT_EQ(d.PrintQRCode(OLESTR("0123456789")), 0);
    ASSERT_EQ(d.PrintQRCode(OLESTR("Ёж")), 0);
    const std::string layout = registrar_fake::HexBytes("00 02 07 00 00 01 01 00 00 00 00 00 00 00");
    EXPECT_EQ(d.Commands()[0].Data, layout + std::string(100, 'q'));
    EXPECT_EQ(d.Commands()[1].Data, layout + "0123456789" + std::string(90, '\0'));
    EXPECT_EQ(d.Commands()[2].Data.substr(14, 3), std::string("\xA8\xE6\0", 3));  // code page 1251
}

}  // namespace
