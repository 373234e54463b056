// Password bytes in the protocol log: the frames on the wire carry them, the log writes "**"
// for each of them (the access password of every task, the operator password of a mode entry,
// the password field of the operator table written and read).
#include <gtest/gtest.h>

#include "link/protocol_log.h"
#include "link_fixture.h"
#include "link_test_util.h"

namespace {

using linkpeer::Bytes;
using linktest::Hex;
using linktest::LinkTest;

std::string Text(bool sent, const std::string &hex, const linkv3::SecretRanges &secrets = {}) {
    return platform::WideToUtf8(linkv3::FrameText(sent, Bytes(hex), secrets));
}

TEST(ProtocolLogText, HexWithATrailingBlankAndMaskedPasswords) {
    EXPECT_EQ(Text(true, "C4"), "-> C4 ");
    EXPECT_EQ(Text(false, ""), "<- ");
    EXPECT_EQ(Text(false, "a6 0f"), "<- A6 0F ");

    struct Case {
        const char *request;
        const char *logged;
    } cases[] = {
        {"C4", "-> C4 "},
        {"C1 01 01 12 34 3F", "-> C1 01 01 ** ** 3F "},
        {"C1 01 01 12 34 56 01 00 00 00 30", "-> C1 01 01 ** ** 56 01 ** ** ** ** "},
        {"C1 01 01 12 34 50 03 00 02 01 11 22 33 44", "-> C1 01 01 ** ** 50 03 00 02 01 ** ** ** ** "},
        // The operator's name (field 2) and other tables' field 1 are not secret.
        {"C1 01 01 12 34 50 03 00 02 02 41 42", "-> C1 01 01 ** ** 50 03 00 02 02 41 42 "},
        {"C1 01 01 12 34 50 06 00 02 01 41 42", "-> C1 01 01 ** ** 50 06 00 02 01 41 42 "},
        {"C1 01 01 12 34 46 03 00 02 01", "-> C1 01 01 ** ** 46 03 00 02 01 "},
        {"C1 01 01 12", "-> C1 01 01 ** "},  // cut short: what is there is still masked
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(true, c.request, linkv3::SecretsOfRequest(Bytes(c.request))), c.logged) << c.request;

    const auto readSecrets = linkv3::SecretsOfAnswer(Bytes("C1 01 01 12 34 46 03 00 02 01"));
    EXPECT_EQ(Text(false, "A6 00 55 00 00 00 12 34", readSecrets), "<- A6 00 55 00 ** ** ** ** ");
    EXPECT_EQ(Text(false, "A1", readSecrets), "<- A1 ");
    const auto nameSecrets = linkv3::SecretsOfAnswer(Bytes("C1 01 01 12 34 46 03 00 02 02"));
    EXPECT_EQ(Text(false, "A6 00 55 00 41", nameSecrets), "<- A6 00 55 00 41 ");
}

TEST_P(LinkTest, NoPasswordByteReachesTheProtocolLog) {
    // Passwords with bytes that occur nowhere else in these exchanges.
    const std::string access = Bytes("93 71");
    const std::string mode = Bytes("81 62 43 24");
    const std::string written = Bytes("68 57 46 35");
    const std::string read = Bytes("19 28 37 82");
    linktest::ProtocolLogFile log;
    // The registrar answers the field read with the password, everything else with 55 00.
    const auto plain = linkpeer::InstantRegistrar();
    const auto withPassword = linkpeer::InstantRegistrar(Bytes("55 00") + read);
    START_PEER([=](const linkpeer::Frame &f) {
        return f.body.size() > 5 && f.body[5] == '\x46' ? withPassword(f) : plain(f);
    });
    pwd = access;
    ASSERT_EQ(Run(Bytes("56"), Bytes("01") + mode), 0);
    ASSERT_EQ(Run(Bytes("50"), Bytes("03 00 01 01") + written), 0);
    ASSERT_EQ(Run(Bytes("46"), Bytes("03 00 01 01")), 0);
    EXPECT_EQ(response, Bytes("55 00") + read);

    // On the wire: every password byte, unchanged.
    const std::string wire = peer.Wire();
    for (const std::string &secret : {access, mode, written})
        EXPECT_NE(wire.find(secret), std::string::npos) << Hex(secret);

    // In the log: none of them, each byte shown as "**".
    const auto lines = log.Messages(Caption());
    const std::vector<std::string> expected = {
        "-> C4", "<- A3", "-> C1 01 01 ** ** 56 01 ** ** ** **", "<- A1", "<- A6 00 55 00",
        "-> C4", "<- A3", "-> C1 01 01 ** ** 50 03 00 01 01 ** ** ** **", "<- A1", "<- A6 00 55 00",
        "-> C4", "<- A3", "-> C1 01 01 ** ** 46 03 00 01 01", "<- A1", "<- A6 00 55 00 ** ** ** **",
    };
    EXPECT_EQ(lines, expected);
    const std::string text = log.Text();
    for (const char *hex : {"93", "71", "81", "62", "43", "24", "68", "57", "46 35", "19", "28", "37", "82"}) {
        for (const auto &line : lines) EXPECT_EQ(line.find(hex), std::string::npos) << hex << " in " << line;
    }
    EXPECT_EQ(text.find("93 71"), std::string::npos);
}

}  // namespace
