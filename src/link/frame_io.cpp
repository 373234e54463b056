// One frame over a line: the send and the read with their result codes.
#include "link/frame_io.h"

#include "link/frame_codec.h"
#include "link/link_codes.h"

namespace linkv3 {
namespace {

// Only a checksum mismatch has its own code. BadStart, ZeroLength and BadStuffing all become
// kResultProtocolError.
std::int32_t CodeOf(DecodeError e) {
    return e == DecodeError::BadChecksum ? kBadChecksum : kResultProtocolError;
}

}  // namespace

std::int32_t SendFrame(FrameLine &line, std::string_view body) {
    const std::string bytes = Build(body);
    // A body Build refuses and a failed write both give kResultNoAnswer.
    if (bytes.empty() || !line.WriteFrame(bytes)) return kResultNoAnswer;
    return kResultOk;
}

std::int32_t ReadFrame(FrameLine &line, std::uint32_t waitMs, std::uint8_t &id, std::string &body) {
    body.clear();
    Decoder decoder;
    std::uint8_t b = 0;
    if (!line.ReadFirstByte(b, waitMs)) return kResultPortUnavailable;
    // The first byte alone can fail only as BadStart.
    if (decoder.Feed(b) == Decoder::Status::Error) return CodeOf(decoder.LastError());
    std::uint8_t low = 0, high = 0;
    if (!line.ReadLengthBytes(low, high)) return kResultPortUnavailable;
    // The low byte cannot fail. The high byte completes the length and may fail with ZeroLength.
    decoder.Feed(low);
    if (decoder.Feed(high) == Decoder::Status::Error) return CodeOf(decoder.LastError());
    // This loop has no time limit of its own. It ends on a complete frame, a decode error or a
    // failed ReadNextByte.
    for (;;) {
        if (!line.ReadNextByte(b)) return kResultPortUnavailable;
        switch (decoder.Feed(b)) {
        case Decoder::Status::NeedMore: continue;
        case Decoder::Status::Error: return CodeOf(decoder.LastError());
        case Decoder::Status::Frame:
            id = decoder.Id();
            body = decoder.Body();
            return kResultOk;
        }
    }
}

}  // namespace linkv3
