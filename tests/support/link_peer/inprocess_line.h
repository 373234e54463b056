// The in-process line of the link's exchange tests: a linkv3::FrameLine with the scripted
// registrar (link_peer.h's responders) on its other end, in memory and on the test clock. No
// thread, no pseudo-terminal, no socket: each frame the driver writes is decoded and answered at
// once, and a read that finds nothing waits on the clock it was given, as the serial link's reads
// do (the first byte of a frame for the exchange's wait; every later byte for kByteWaitMs), so a
// 15 s or 40 s wait is observed in full and passes in microseconds.
//
// Faults on demand (LineFaults): the Nth read or write fails, one byte from the registrar is lost
// or corrupted, or the registrar's bytes stop after a given count (a stall).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "link/frame_codec.h"
#include "link/frame_io.h"
#include "platform/clock.h"
#include "support/link_peer/link_peer.h"

namespace linkpeer {

struct LineFaults {
    int failRead = 0;     // the Nth read (1-based; each byte read counts, the length pair as one)
    int failWrite = 0;    // the Nth frame written
    long dropByte = -1;   // the registrar's byte with this index (0-based, over the whole run) is lost
    long corruptByte = -1;  // ... has its lowest bit flipped
    long stallAfter = -1;   // the registrar's bytes from this index on never arrive
};

class InProcessLine final : public linkv3::FrameLine {
public:
    // The wait for each byte after the first of a frame.
    static constexpr std::uint32_t kByteWaitMs = 1000;

    InProcessLine(platform::Clock &clock, Responder responder);

    bool ReadFirstByte(std::uint8_t &value, std::uint32_t waitMs) override;
    bool ReadLengthBytes(std::uint8_t &low, std::uint8_t &high) override;
    bool ReadNextByte(std::uint8_t &value) override;
    bool WriteFrame(const std::string &frame) override;

    LineFaults &Faults() { return faults_; }
    void SetResponder(Responder responder) { responder_ = std::move(responder); }
    const std::vector<Frame> &Received() const { return received_; }
    const std::string &Wire() const { return wire_; }
    // Bytes the registrar sent that were not read.
    std::size_t Unread() const { return inbound_.size(); }

private:
    bool ReadByte(std::uint8_t &value, std::uint32_t waitMs);
    void Queue(const std::string &bytes);

    platform::Clock &clock_;
    Responder responder_;
    LineFaults faults_;
    linkv3::Decoder decoder_;
    std::vector<Frame> received_;
    std::string wire_;
    std::deque<std::uint8_t> inbound_;
    long sentByRegistrar_ = 0;
    int reads_ = 0, writes_ = 0;
    bool closed_ = false;
};

}  // namespace linkpeer
