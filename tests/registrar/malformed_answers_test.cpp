// Every operation replayed against answers the registrar should never send: random bytes of
// every length up to past the longest layout, and answers cut short. Each run must end in a
// result code (no crash, no read past the answer, no wait that never ends); the sanitizer build
// turns any out-of-range read into a failure.
#include <random>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "test_operations.h"

using registrar_fake::TScriptedDevice;

namespace {

// Results the command layer may give for a bad answer: 0 when the bytes happen to form a valid
// one, 1004 for values it refuses, 1011 when the script ran out (a silent registrar), 1014,
// printer and report codes, and any registrar code.
bool IsResultCode(std::int32_t r) {
    return r == 0 || r == 1004 || r == 1011 || r == 1014 || r == 3001 || (r >= 3502 && r <= 3756) || r == 4010;
}

TEST(MalformedAnswers, EveryOperationEndsInAResultCode) {
    std::mt19937 random(20240315);
    std::uniform_int_distribution<int> byte(0, 255);
    for (const registrar_test::OpCase &c : registrar_test::AllOperationCases()) {
        SCOPED_TRACE(c.name);
        for (std::size_t length = 0; length <= 40; ++length) {
            for (int round = 0; round < 8; ++round) {
                TScriptedDevice d;
                d.SetLineLen(8);
                for (int i = 1; i <= 5; ++i) d.SetFieldLen(i, 4);
                for (int k = 0; k < 6; ++k) {
                    std::string answer(length, '\0');
                    for (char &ch : answer) ch = static_cast<char>(byte(random));
                    if (round % 2 == 0 && length >= 2) answer[0] = 0x55, answer[1] = 0;  // accepted, odd data
                    d.Answer(registrar_fake::ToHex(answer));
                }
                const std::int32_t r = c.run(d);
                EXPECT_TRUE(IsResultCode(r)) << r;
            }
        }
    }
}

TEST(MalformedAnswers, EveryGoodAnswerCutShortIsRejectedOrHarmless) {
    for (const registrar_test::OpCase &c : registrar_test::AllOperationCases()) {
        SCOPED_TRACE(c.name);
        for (std::size_t cut = 1; cut < 40; ++cut) {
            TScriptedDevice d;
            d.SetLineLen(8);
            for (const std::string &a : c.answers) {
                const std::string bytes = registrar_fake::HexBytes(a);
                d.Answer(registrar_fake::ToHex(bytes.substr(0, bytes.size() > cut ? bytes.size() - cut : 0)));
            }
            const std::int32_t r = c.run(d);
            EXPECT_TRUE(IsResultCode(r)) << r;
        }
    }
}

}  // namespace
