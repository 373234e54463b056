// Waiting for the first byte of a reply on a serial line or a socket, with the wait measured on
// an injectable clock (platform::Clock).
//
// Against the system clock the time between two looks at the input is spent in the line's
// event wait (poll/select, or on a Windows serial port a read that wakes on the first byte),
// which returns as soon as a byte arrives and burns no CPU. Where the line has no event wait, or
// when the clock is not the system clock (a test's), the time is spent in the clock's SleepMs in
// steps of kInputPollStepMs: the classic 5 ms poll, and with a test clock a wait that is
// observed without sleeping through it.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace linkv3 {

inline constexpr std::uint32_t kInputPollStepMs = 5;

class InputSource {
public:
    virtual ~InputSource() = default;
    // Bytes (or readiness) waiting: > 0 ready, 0 nothing yet, < 0 the query failed.
    virtual long PendingInput() = 0;
    virtual bool HasInputEvent() const = 0;
    // Blocks until input is waiting or ms pass (real time).
    virtual void WaitInputEvent(std::uint32_t ms) = 0;
};

enum class WaitOutcome { Ready, TimedOut, Failed };

// Waits until the source has input, or until more than timeoutMs have passed since the call.
WaitOutcome WaitForInput(platform::Clock &clock, std::uint32_t timeoutMs, InputSource &source);

}  // namespace linkv3
