// TScriptedDevice: a TDevice whose link lives in memory. Every RunCommand is recorded (Cmd, Data,
// Timeout, WaitResponse) and answered from a script queued in advance: a result code, the answer
// payload the registrar would send, and how long the link took (moving the test clock's tick). When the
// script runs out the registrar is silent: 1011 after the link's 15 s wait for a reply, as the
// link reports a line with nothing on it.
// Also: hex helpers so tests can write bytes as "92 04 01".
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "registrar/uDevice.h"
#include "test_clock.h"

namespace registrar_fake {

// "92 04 01" -> the three bytes; blanks between bytes are optional.
std::string HexBytes(std::string_view hex);
// The bytes as "92 04 01".
std::string ToHex(std::string_view bytes);

struct TRecordedCommand {
    std::string Cmd;
    std::string Data;
    std::uint32_t Timeout = 0;
    bool WaitResponse = true;
    // Cmd followed by Data: the command payload as the link sends it.
    std::string Payload() const { return Cmd + Data; }
};

struct TScriptedAnswer {
    std::int32_t Result = 0;
    std::string Response;
    std::uint32_t ElapsedMs = 0;
};

class TScriptedDevice : public TDevice {
public:
    TScriptedDevice();

    // Queues an answer payload (result 0), e.g. Answer("55 00 01").
    TScriptedDevice &Answer(std::string_view hex, std::uint32_t elapsedMs = 0);
    // Queues "55 00" followed by the given bytes: an accepted command.
    TScriptedDevice &Ok(std::string_view hexData = {});
    // Queues "55 <error>": a refused command.
    TScriptedDevice &Refuse(std::uint8_t error);
    // Queues a link failure.
    TScriptedDevice &Fail(std::int32_t result, std::uint32_t elapsedMs = 0);
    // Queues n accepted answers.
    TScriptedDevice &OkTimes(int n);

    std::int32_t RunCommand(const std::string &Cmd, const std::string &Data, std::uint32_t Timeout,
                            bool WaitResponse) override;

    const std::vector<TRecordedCommand> &Commands() const { return commands_; }
    // The payloads sent, as hex texts, in order.
    std::vector<std::string> SentHex() const;
    std::size_t Pending() const { return script_.size(); }
    static constexpr std::uint32_t kSilenceMs = 15000;
    void ClearLog() { commands_.clear(); }
    test_support::TestClock &TestClock() { return clock_; }

    // The command layer's fields, for tests that need to set up or read the state directly.
    void SetRecType(std::uint8_t v) { FRecType = v; }
    void SetFRLineLenValue(std::uint8_t v) { FFRLineLen = v; }

private:
    std::deque<TScriptedAnswer> script_;
    std::vector<TRecordedCommand> commands_;
    test_support::TestClock clock_{platform::LocalTime{2024, 3, 15, 10, 20, 30, 0}};
};

}  // namespace registrar_fake
