// The in-process line: the driver's frames decoded and answered at once, reads waiting on the
// test clock, faults applied to the registrar's bytes as they are queued.
#include "support/link_peer/inprocess_line.h"

#include "link/input_wait.h"

namespace linkpeer {
namespace {

// The queue as the link's wait sees it: ready when a byte is there, failed when the registrar
// closed the line and nothing is left.
class QueueInput final : public linkv3::InputSource {
public:
    QueueInput(const std::deque<std::uint8_t> &queue, bool closed) : queue_(queue), closed_(closed) {}
    long PendingInput() override {
        if (!queue_.empty()) return static_cast<long>(queue_.size());
        return closed_ ? -1 : 0;
    }
    bool HasInputEvent() const override { return false; }
    void WaitInputEvent(std::uint32_t) override {}

private:
    const std::deque<std::uint8_t> &queue_;
    bool closed_;
};

}  // namespace

InProcessLine::InProcessLine(platform::Clock &clock, Responder responder)
    : clock_(clock), responder_(std::move(responder)) {}

bool InProcessLine::ReadByte(std::uint8_t &value, std::uint32_t waitMs) {
    if (++reads_ == faults_.failRead) return false;
    QueueInput input(inbound_, closed_);
    if (linkv3::WaitForInput(clock_, waitMs, input) != linkv3::WaitOutcome::Ready) return false;
    value = inbound_.front();
    inbound_.pop_front();
    return true;
}

bool InProcessLine::ReadFirstByte(std::uint8_t &value, std::uint32_t waitMs) { return ReadByte(value, waitMs); }

bool InProcessLine::ReadLengthBytes(std::uint8_t &low, std::uint8_t &high) {
    if (++reads_ == faults_.failRead) return false;
    --reads_;  // the pair counts as one read
    return ReadByte(low, kByteWaitMs) && ReadByte(high, kByteWaitMs);
}

bool InProcessLine::ReadNextByte(std::uint8_t &value) { return ReadByte(value, kByteWaitMs); }

bool InProcessLine::WriteFrame(const std::string &frame) {
    if (++writes_ == faults_.failWrite) return false;
    wire_ += frame;
    for (unsigned char b : frame) {
        if (decoder_.Feed(b) != linkv3::Decoder::Status::Frame) continue;
        received_.push_back(Frame{decoder_.Id(), decoder_.Body()});
        const Answer answer = responder_ ? responder_(received_.back()) : Answer{};
        for (const std::string &chunk : answer.chunks) Queue(chunk);
        if (answer.close) closed_ = true;
    }
    return true;
}

void InProcessLine::Queue(const std::string &bytes) {
    for (unsigned char b : bytes) {
        const long index = sentByRegistrar_++;
        if (index == faults_.dropByte) continue;
        if (faults_.stallAfter >= 0 && index >= faults_.stallAfter) continue;
        inbound_.push_back(index == faults_.corruptByte ? static_cast<std::uint8_t>(b ^ 0x01) : b);
    }
}

}  // namespace linkpeer
