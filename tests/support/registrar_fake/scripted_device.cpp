// The in-memory link of TScriptedDevice and the hex helpers of the tests.
#include "registrar_fake/scripted_device.h"

#include <cctype>
#include <stdexcept>

namespace registrar_fake {

// Reads pairs of hex digits into bytes, high digit first. Blanks are skipped anywhere, even
// between the two digits of one byte, so "9 2" still gives the byte 0x92. Any other character, or
// a digit left over at the end, throws invalid_argument.
std::string HexBytes(std::string_view hex) {
    std::string out;
    int pending = -1;
    for (char c : hex) {
        if (c == ' ') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) throw std::invalid_argument("not a hex digit");
        // Letters go through upper case, so 'b' gives 'B' - 'A' + 10 = 11.
        const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10;
        if (pending < 0) {
            pending = v;
        } else {
            out.push_back(static_cast<char>(pending * 16 + v));
            pending = -1;
        }
    }
    if (pending >= 0) throw std::invalid_argument("odd number of hex digits");
    return out;
}

// Each byte becomes two upper-case digits, with one blank between bytes: the bytes 0x92 0x04 give
// "92 04". Empty input gives an empty text.
std::string ToHex(std::string_view bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (!out.empty()) out.push_back(' ');
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    return out;
}

// Hands the base device this object's own test clock, so link waits move clock_.
TScriptedDevice::TScriptedDevice() { SetClock(&clock_); }

TScriptedDevice &TScriptedDevice::Answer(std::string_view hex, std::uint32_t elapsedMs) {
    script_.push_back(TScriptedAnswer{0, HexBytes(hex), elapsedMs});
    return *this;
}

TScriptedDevice &TScriptedDevice::Ok(std::string_view hexData) {
    // Ok("01") queues the three bytes 55 00 01 with no elapsed time.
    script_.push_back(TScriptedAnswer{0, HexBytes("55 00") + HexBytes(hexData), 0});
    return *this;
}

TScriptedDevice &TScriptedDevice::Refuse(std::uint8_t error) {
    script_.push_back(TScriptedAnswer{0, std::string{'\x55', static_cast<char>(error)}, 0});
    return *this;
}

TScriptedDevice &TScriptedDevice::Fail(std::int32_t result, std::uint32_t elapsedMs) {
    script_.push_back(TScriptedAnswer{result, std::string(), elapsedMs});
    return *this;
}

TScriptedDevice &TScriptedDevice::OkTimes(int n) {
    for (int i = 0; i < n; ++i) Ok();
    return *this;
}

// Every call is logged before the script is consulted, so Commands and SentHex also show commands
// that got no answer.
std::int32_t TScriptedDevice::RunCommand(const std::string &Cmd, const std::string &Data, std::uint32_t Timeout,
                                         bool WaitResponse) {
    commands_.push_back(TRecordedCommand{Cmd, Data, Timeout, WaitResponse});
    // An empty script costs the full kSilenceMs on the tick and returns 1011 without touching
    // FResponse.
    if (script_.empty()) {  // nothing on the line
        clock_.AdvanceTick(kSilenceMs);
        return 1011;
    }
    TScriptedAnswer a = script_.front();
    script_.pop_front();
    clock_.AdvanceTick(a.ElapsedMs);
    // Only a zero result replaces FResponse; a failure leaves the previous answer there.
    if (a.Result == 0) FResponse = a.Response;
    return a.Result;
}

std::vector<std::string> TScriptedDevice::SentHex() const {
    std::vector<std::string> out;
    for (const TRecordedCommand &c : commands_) out.push_back(ToHex(c.Payload()));
    return out;
}

}  // namespace registrar_fake
