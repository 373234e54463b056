// The scripted registrar: frame decoding, responders and the TCP side.
#include "support/link_peer/link_peer.h"

#include "link/frame_codec.h"
#include "platform/tcp_socket.h"

namespace linkpeer {
namespace {

// Reads and accepts wait at most this long, so stop_ is checked at least this often and Stop is
// not left waiting on a quiet line.
constexpr int kPollMs = 20;

class TcpLine final : public Line {
public:
    explicit TcpLine(platform::TcpSocket &s) : s_(s) {}
    long Read(void *buf, std::size_t n, int ms) override {
        // A wait happens only when nothing is pending; after it, nothing readable, or an error
        // from Readable, is reported as a time-out of 0.
        if (s_.Readable() == 0) s_.WaitReadable(static_cast<std::uint32_t>(ms));
        if (s_.Readable() <= 0) return 0;
        const long got = s_.Receive(buf, n);
        // Readable data followed by a Receive of 0 or less means the connection is gone, reported
        // as -1 so Serve ends.
        return got <= 0 ? -1 : got;
    }
    bool Write(const std::string &bytes) override {
        // An empty chunk succeeds without sending; a partial send counts as failure.
        return bytes.empty() || s_.Send(bytes.data(), bytes.size()) == static_cast<long>(bytes.size());
    }
    void Close() override {
        // The connection is shut down before the socket is closed.
        s_.Shutdown();
        s_.Close();
    }

private:
    platform::TcpSocket &s_;
};

}  // namespace

std::string Bytes(std::string_view hex) {
    std::string out;
    int nibbles = 0, value = 0;
    for (char c : hex) {
        // Characters other than hex digits are skipped, and digits pair up across them: "A6 00"
        // gives 0xA6 0x00, "A 6" gives 0xA6, and a last unpaired digit is dropped.
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else continue;
        value = value * 16 + v;
        if (++nibbles == 2) {
            out.push_back(static_cast<char>(value));
            nibbles = value = 0;
        }
    }
    return out;
}

std::string Reply(std::string_view body, std::uint8_t id) { return linkv3::Build(body, id); }
std::string AsyncReply(std::string_view body) { return linkv3::Build(body, linkv3::kAsyncId); }

Responder InstantRegistrar(std::string answer) {
    // Both answers are built once and copied into the responder, so no frame is encoded again for
    // each request.
    const std::string clearDone = Reply(Bytes("A3"));
    const std::string taskAnswer = Reply(Bytes("A1")) + AsyncReply(Bytes("A6 00") + answer);
    return [clearDone, taskAnswer](const Frame &f) {
        Answer a;
        // A frame with an empty body, or a type byte other than C4 or C1, gets no answer.
        if (f.body.empty()) return a;
        const auto type = static_cast<std::uint8_t>(f.body[0]);
        if (type == 0xC4) a.chunks.push_back(clearDone);
        if (type == 0xC1) a.chunks.push_back(taskAnswer);
        return a;
    };
}

Responder Script(std::vector<Answer> answers) {
    // Shared state, so every copy of the returned responder moves through one list. Each frame
    // uses up the next answer, whatever the frame holds.
    auto list = std::make_shared<std::vector<Answer>>(std::move(answers));
    auto next = std::make_shared<std::size_t>(0);
    return [list, next](const Frame &) { return *next < list->size() ? (*list)[(*next)++] : Answer{}; };
}

Peer::~Peer() { Stop(); }

void Peer::SetResponder(Responder responder) {
    std::lock_guard<std::mutex> lock(mutex_);
    responder_ = std::move(responder);
}

std::vector<Frame> Peer::Received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

std::string Peer::Wire() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return wire_;
}

void Peer::Stop() {
    // stop_ is set before the join so the serving loops end. The listener is released only after
    // the thread has finished with it.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    resource_.reset();
    // The socket library is stopped only when StartTcp's start succeeded.
    if (socketsStarted_) platform::SocketLibraryStop();
    socketsStarted_ = false;
}

void Peer::OnBytes(Line &line, linkv3::Decoder &decoder, const unsigned char *p, long n, bool &closed) {
    for (long i = 0; i < n && !closed; ++i) {
        Answer answer;
        {
            // The responder runs under the lock, so SetResponder waits for it. The writes below
            // run outside the lock, so Received and Wire are not held up by a slow line.
            std::lock_guard<std::mutex> lock(mutex_);
            wire_.push_back(static_cast<char>(p[i]));
            const auto status = decoder.Feed(p[i]);
            // A broken frame is only counted; the same decoder keeps going with the next byte.
            if (status == linkv3::Decoder::Status::Error) ++badFrames_;
            if (status != linkv3::Decoder::Status::Frame) continue;
            received_.push_back(Frame{decoder.Id(), decoder.Body()});
            if (responder_) answer = responder_(received_.back());
        }
        for (const auto &chunk : answer.chunks) line.Write(chunk);
        // Closing stops the loop, so the rest of this buffer is never decoded.
        if (answer.close) {
            line.Close();
            closed = true;
        }
    }
}

void Peer::Serve(Line &line) {
    unsigned char buf[512];
    // Bytes of a frame left unfinished by an earlier connection are not carried over.
    linkv3::Decoder decoder;  // a new connection starts a new frame
    bool closed = false;
    while (!stop_ && !closed) {
        const long n = line.Read(buf, sizeof buf, kPollMs);
        // A time-out (0) feeds nothing and loops back to check stop_ again.
        if (n < 0) return;
        OnBytes(line, decoder, buf, n, closed);
    }
}

bool Peer::StartTcp(Responder responder) {
    // Joins any earlier thread first; responder_ is set without the lock because no thread is
    // running yet.
    Stop();
    stop_ = false;
    responder_ = std::move(responder);
    socketsStarted_ = platform::SocketLibraryStart();
    auto listener = std::make_shared<platform::LoopbackListener>();
    // A failed Listen returns false and leaves the socket library started until Stop.
    if (!listener->Listen(0)) return false;
    port_ = listener->Port();
    resource_ = listener;
    // The thread keeps its own reference to the listener. Clients are accepted and served one at a
    // time, and each socket is closed when its iteration ends.
    thread_ = std::thread([this, listener] {
        while (!stop_) {
            platform::TcpSocket client;
            if (!listener->Accept(client, kPollMs)) continue;
            TcpLine line(client);
            Serve(line);
        }
    });
    return true;
}

}  // namespace linkpeer
