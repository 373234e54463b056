// A scripted registrar for the link tests: it plays the registrar's side of link protocol v3
// frame by frame, over a real pseudo-terminal pair (POSIX) or a real loopback TCP connection.
// Each frame the driver sends is decoded and handed to a responder, which says what raw bytes
// go back (frames, broken frames, nothing) and whether the line is then closed. Everything the
// driver sent is kept: the decoded frames and the raw bytes on the wire.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace linkv3 {
class Decoder;
}

namespace linkpeer {

struct Frame {
    std::uint8_t id = 0;
    std::string body;
};

// What the peer does in answer to one frame.
struct Answer {
    std::vector<std::string> chunks;  // raw bytes, written in order
    bool close = false;               // close the line after the chunks
};

using Responder = std::function<Answer(const Frame &)>;

// A frame as the registrar sends it: id 0x01, or 0xF0 for a task's asynchronous answer.
std::string Reply(std::string_view body, std::uint8_t id = 0x01);
std::string AsyncReply(std::string_view body);
// Hex text ("A6 00 55 00") to bytes.
std::string Bytes(std::string_view hex);

// A registrar that answers at once: a clear-buffer request with A3, a task with A1 and then
// the asynchronous answer A6 00 followed by `answer`.
Responder InstantRegistrar(std::string answer = std::string("\x55\x00", 2));
// One answer per frame received, in order; silent once the list is used up.
Responder Script(std::vector<Answer> answers);

// The line the peer speaks over (one side of a pty, or an accepted connection).
class Line {
public:
    virtual ~Line() = default;
    // Up to n bytes, waiting at most ms; the count, 0 on time-out, -1 when the line is gone.
    virtual long Read(void *buf, std::size_t n, int ms) = 0;
    virtual bool Write(const std::string &bytes) = 0;
    virtual void Close() = 0;
};

class Peer {
public:
    Peer() = default;
    ~Peer();
    Peer(const Peer &) = delete;
    Peer &operator=(const Peer &) = delete;

    // A pseudo-terminal: the driver opens DevicePath() (POSIX only; false elsewhere).
    bool StartPty(Responder responder);
    // A listener on 127.0.0.1:Port(); connections are served one after another.
    bool StartTcp(Responder responder);
    void Stop();

    const std::string &DevicePath() const { return devicePath_; }
    std::uint16_t Port() const { return port_; }

    std::vector<Frame> Received() const;
    std::string Wire() const;  // every byte the driver sent, in order
    int BadFrames() const { return badFrames_; }
    void SetResponder(Responder responder);

private:
    void Serve(Line &line);  // until the line is gone, closed by an answer, or Stop
    void OnBytes(Line &line, linkv3::Decoder &decoder, const unsigned char *p, long n, bool &closed);

    mutable std::mutex mutex_;
    Responder responder_;
    std::vector<Frame> received_;
    std::string wire_;
    std::atomic<int> badFrames_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::string devicePath_;
    std::uint16_t port_ = 0;
    bool socketsStarted_ = false;
    std::shared_ptr<void> resource_;  // the pty or the listener, kept alive with the thread
};

}  // namespace linkpeer
