// A registrar object whose link answers from the fuzzer's bytes, and a clock on which time moves
// only when the code sleeps, so every wait for an answer, every poll and every pause ends at once.
//
// Each answer is one length byte, then that many bytes (fewer at the end of the input). Two
// lengths stand for link failures instead: 0xFF no reply at all (the port gone, 1011) and 0xFE a
// reply with a bad checksum (3781). Once the input is used up the device either fails every
// further command (1011) or, for harnesses that follow a whole operation, answers each with a
// plain success: the answer marker, the error byte 0 and zero bytes (model 67 to the device type
// query).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "link/link_codes.h"
#include "platform/clock.h"
#include "registrar/uDevice.h"

namespace fuzzing {

class InstantClock final : public platform::Clock {
public:
    platform::LocalTime Now() override { return platform::LocalTime{2026, 12, 13, 10, 0, 0, 0}; }
    std::uint64_t TickMs() override { return now_; }
    void SleepMs(std::uint32_t ms) override { now_ += ms; }

private:
    std::uint64_t now_ = 0;
};

class AnswerDevice final : public TDevice {
public:
    enum class WhenDone { Fail, Succeed };

    AnswerDevice(std::string_view input, WhenDone whenDone) : input_(input), whenDone_(whenDone) {}

    std::int32_t RunCommand(const std::string &Cmd, const std::string &, std::uint32_t, bool) override {
        FResponse.clear();
        ++commands_;
        if (input_.empty()) {
            if (whenDone_ == WhenDone::Fail) return kResultPortUnavailable;
            // The device type query carries its error in byte 0 and the model in byte 3.
            if (!Cmd.empty() && static_cast<std::uint8_t>(Cmd[0]) == kDevTypeCommand)
                FResponse.assign("\x00\x00\x00\x43", 4);  // model 67
            else
                FResponse.assign("\x55\x00", 2);
            FResponse.append(kSuccessPadding, '\0');
            return 0;
        }
        const auto length = static_cast<std::uint8_t>(input_[0]);
        input_.remove_prefix(1);
        if (length == 0xFF) return kResultPortUnavailable;
        if (length == 0xFE) return linkv3::kBadChecksum;
        const std::size_t n = length < input_.size() ? length : input_.size();
        FResponse.assign(input_.substr(0, n));
        input_.remove_prefix(n);
        return 0;
    }

    // From now on the answers are cut from Input (the device may have answered with success until
    // now: a harness enables the driver first and then fuzzes one operation).
    void SetAnswers(std::string_view Input) { input_ = Input; }
    // Commands run so far.
    long Commands() const { return commands_; }

private:
    // Enough zero bytes for the longest answer the command layer reads (the state query's 30).
    static constexpr std::size_t kSuccessPadding = 62;
    static constexpr std::uint8_t kDevTypeCommand = 0xA5;

    std::string_view input_;
    WhenDone whenDone_;
    long commands_ = 0;
};

}  // namespace fuzzing
