// Faults on demand: what the link session does wrong, and when. A fault applies to one command
// code or to any (command -1), a number of times (count, -1 for always), then it is gone.
//
//   silent           leave the request unanswered (with a command: its task; without: every
//                    request, the clear-buffer request included)
//   delay            wait ms before sending a task's answer
//   corrupt-crc      send a frame with a wrong checksum (with a command: its answer; without: the
//                    next frame sent)
//   task-reply       answer the add-task request with the reply byte code (A4, A5, B1..B4); the
//                    command is not carried out and no answer follows
//   error            answer the command with registrar error code (extended code ext for 0xEE)
//                    without carrying it out
//   drop             carry the command out but send no answer (the register did the work and the
//                    driver never hears it)
//   close-after      close the connection when the frames-th frame arrives, before handling it
//   clear-interim    answer a clear-buffer request with code (A1, A2 or A8, default A2) before
//                    its result
//
// The same faults are written on the command line as NAME[:key=value,...], keys cmd, count, code,
// ext, ms, frames; numbers in decimal or 0x hex, count=all for always. For example
// "error:cmd=0x4A,code=0x72", "task-reply:code=0xB2", "close-after:frames=3".
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace emulator {

enum class FaultKind { Silent, Delay, CorruptChecksum, TaskReply, RegistrarError, DropAnswer, CloseAfterFrames, ClearInterim };

struct Fault {
    FaultKind kind = FaultKind::Silent;
    int command = -1;          // command code, -1 for any
    int count = 1;             // uses left, -1 for always
    std::uint8_t code = 0;     // task-reply byte, registrar error code, interim reply byte
    std::uint16_t extended = 0;
    std::uint32_t ms = 0;
    int frames = 0;
};

bool ParseFault(const std::string &text, Fault &out, std::string *error);
std::string DescribeFault(const Fault &f);

class FaultPlan {
public:
    void Add(const Fault &f);
    void Clear();
    std::vector<Fault> Pending() const;
    // Uses the first fault of that kind that applies to the command (-1: a request that carries
    // no command), if any.
    std::optional<Fault> Take(FaultKind kind, int command);
    // Counts a frame received; true when a close-after fault says to close now.
    bool CloseOnFrame();

private:
    mutable std::mutex mu_;
    std::vector<Fault> faults_;
};

}  // namespace emulator
