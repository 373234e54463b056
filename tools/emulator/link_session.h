// One link of the virtual registrar: frames of link protocol v3 in and out over a byte stream (an
// accepted TCP connection or the pseudo-terminal's master side), the transport requests, and the
// faults on demand.
//
// Requests and replies (body bytes):
//   C4                      clear buffer -> A3 (the buffer is empty); a clear-interim fault sends
//                           its A1/A2/A8 first
//   C1 flags TId pw pw cmd… add task -> first reply A1 TId (task taken), then the answer frame
//                           with id F0: A6 TId and the command's answer payload
//   anything else           -> B4 (invalid parameter value)
// An add-task body shorter than six bytes is answered B4. Replies carry the request's frame id,
// answers F0. A frame with a wrong checksum or stuffing is logged and dropped unanswered; bytes
// before a start byte are skipped; a frame cut short by the start byte of the next is dropped.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>

#include "emulator/bytes.h"
#include "emulator/faults.h"
#include "emulator/outputs.h"
#include "emulator/registrar.h"
#include "link/frame_codec.h"
#include "platform/clock.h"

namespace emulator {

class ByteStream {
public:
    virtual ~ByteStream() = default;
    // As platform::TcpSocket::ReceiveWithin: count, 0 on time-out, -1 when the stream is gone.
    virtual long Read(void *buf, std::size_t n, int timeoutMs) = 0;
    virtual bool Write(const void *buf, std::size_t n) = 0;
    // Without waiting: bytes have arrived that Read has not handed over yet. Asked from other
    // threads while the session reads.
    virtual bool InputPending() = 0;
};

class LinkSession {
public:
    // working is true while the session holds bytes it read and has not finished with: a request
    // being decoded, executed or answered (not while a delay fault holds the answer back).
    LinkSession(ByteStream &stream, VirtualRegistrar &registrar, std::mutex &registrarLock, FaultPlan &faults,
                EventLog &log, platform::Clock &clock, bool verbose, std::atomic<bool> &working);

    // Serves requests until the stream is gone, a close-after fault fires, or stop is set.
    void Run(const std::atomic<bool> &stop);

private:
    // One byte off the link: frames are decoded, damaged ones logged and dropped, whole ones
    // handed to OnFrame.
    void Feed(unsigned char b);
    void OnFrame();
    void Handle(std::uint8_t id, const Bytes &body);
    void AddTask(std::uint8_t id, const Bytes &body);
    bool Send(std::uint8_t id, const Bytes &body, int command);
    void Trace(const char *dir, const Bytes &body, int command);

    ByteStream &stream_;
    VirtualRegistrar &registrar_;
    std::mutex &lock_;
    FaultPlan &faults_;
    EventLog &log_;
    platform::Clock &clock_;
    bool verbose_;
    std::atomic<bool> &working_;
    linkv3::Decoder decoder_;
    std::size_t skipped_ = 0;  // bytes skipped before a start byte
    std::size_t inFrame_ = 0;  // bytes of the frame being read, its start byte included
    bool closeNow_ = false;
    bool secretAnswer_ = false;  // the answer being sent carries an operator password
};

}  // namespace emulator
