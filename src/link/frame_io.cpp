// One frame over a line: the send and the read with their result codes.
#include "link/frame_io.h"

#include "link/frame_codec.h"
#include "link/link_codes.h"

namespace linkio {
namespace {

std::int32_t CodeOf(frame::DecodeError e) {
    return e == frame::DecodeError::BadChecksum ? linkcode::kBadChecksum : linkcode::kProtocolError;
}

}  // namespace

std::int32_t SendFrame(FrameLine &line, std::string_view body) {
    const std::string bytes = frame::Build(body);
    if (bytes.empty() || !line.WriteFrame(bytes)) return linkcode::kNoAnswer;
    return linkcode::kOk;
}

std::int32_t ReadFrame(FrameLine &line, std::uint32_t waitMs, std::uint8_t &id, std::string &body) {
    body.clear();
    frame::Decoder decoder;
    std::uint8_t b = 0;
    if (!line.ReadFirstByte(b, waitMs)) return linkcode::kPortUnavailable;
    if (decoder.Feed(b) == frame::Decoder::Status::Error) return CodeOf(decoder.LastError());
    std::uint8_t low = 0, high = 0;
    if (!line.ReadLengthBytes(low, high)) return linkcode::kPortUnavailable;
    decoder.Feed(low);
    if (decoder.Feed(high) == frame::Decoder::Status::Error) return CodeOf(decoder.LastError());
    for (;;) {
        if (!line.ReadNextByte(b)) return linkcode::kPortUnavailable;
        switch (decoder.Feed(b)) {
        case frame::Decoder::Status::NeedMore: continue;
        case frame::Decoder::Status::Error: return CodeOf(decoder.LastError());
        case frame::Decoder::Status::Frame:
            id = decoder.Id();
            body = decoder.Body();
            return linkcode::kOk;
        }
    }
}

}  // namespace linkio
