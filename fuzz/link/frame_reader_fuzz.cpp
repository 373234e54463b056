// Feeds arbitrary bytes, as a registrar might send them, to the frame decoder and to the
// link's frame reader, and checks what they hand back: a decoded frame re-encodes to the same
// body, the reader's code is one of its own, and nothing reads past the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "link/frame_codec.h"
#include "link/frame_io.h"

namespace {

// The input as a line: each read takes the next bytes, and fails at the end.
class BytesLine final : public linkv3::FrameLine {
public:
    BytesLine(const std::uint8_t *data, std::size_t size) : p_(data), end_(data + size) {}
    bool ReadFirstByte(std::uint8_t &value, std::uint32_t) override { return Next(value); }
    bool ReadLengthBytes(std::uint8_t &low, std::uint8_t &high) override { return Next(low) && Next(high); }
    bool ReadNextByte(std::uint8_t &value) override { return Next(value); }
    bool WriteFrame(const std::string &) override { return true; }
    bool AtEnd() const { return p_ == end_; }

private:
    bool Next(std::uint8_t &v) {
        if (p_ == end_) return false;
        v = *p_++;
        return true;
    }
    const std::uint8_t *p_;
    const std::uint8_t *end_;
};

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    linkv3::Decoder decoder;
    for (std::size_t i = 0; i < size; ++i) {
        if (decoder.Feed(data[i]) != linkv3::Decoder::Status::Frame) continue;
        Check(decoder.Body().size() == decoder.Length());
        std::string again;
        Check(linkv3::Unstuff(linkv3::Build(decoder.Body(), decoder.Id()).substr(4), again));
        again.pop_back();  // the checksum
        Check(again == decoder.Body());
    }

    BytesLine line(data, size);
    while (!line.AtEnd()) {
        std::uint8_t id = 0;
        std::string body;
        const std::int32_t code = linkv3::ReadFrame(line, 15000, id, body);
        Check(code == 0 || code == 1011 || code == 1014 || code == 3781);
        if (code == 0) Check(!body.empty() && body.size() <= linkv3::kMaxBody);
        if (code == 1011) break;
    }
    return 0;
}
