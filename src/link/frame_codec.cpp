// The link protocol v3 frame: CRC-8, stuffing, frame building and the incremental decoder.
#include "link/frame_codec.h"

namespace linkv3 {

// The CRC is computed bit by bit. Each byte is XORed into the register, which is then shifted left
// eight times, with 0x31 XORed in whenever the top bit shifts out.
std::uint8_t Crc8(std::string_view bytes, std::uint8_t crc) {
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint8_t>((crc & 0x80) ? (crc << 1) ^ 0x31 : crc << 1);
    }
    return crc;
}

std::uint8_t FrameCrc(std::uint8_t id, std::string_view body) {
    const char idByte = static_cast<char>(id);
    // Chaining the id's CRC into the body's CRC gives the same result as one CRC over the id
    // followed by the body.
    return Crc8(body, Crc8(std::string_view(&idByte, 1)));
}

// For a length of 300 (0x12C), the low byte is 0x2C and the high byte is 0x02. LengthOf(0x2C,
// 0x02) = (2 << 7) | 0x2C = 300.
std::uint8_t LengthLow(std::size_t len) { return static_cast<std::uint8_t>(len & 0x7F); }
std::uint8_t LengthHigh(std::size_t len) { return static_cast<std::uint8_t>((len >> 7) & 0xFF); }
// The low byte is masked to seven bits, so its top bit never adds to the length.
std::size_t LengthOf(std::uint8_t low, std::uint8_t high) {
    return (static_cast<std::size_t>(high) << 7) | (low & 0x7Fu);
}

// FE and FD each become two bytes, so the output is as long as the input plus the number of FE and
// FD bytes.
std::string Stuff(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 4);
    for (char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b == kStart || b == kEscape) {
            out.push_back(static_cast<char>(kEscape));
            out.push_back(static_cast<char>(b == kStart ? kEscapedStart : kEscapedEscape));
        } else {
            out.push_back(c);
        }
    }
    return out;
}

bool Unstuff(std::string_view stuffed, std::string &out) {
    out.clear();
    for (std::size_t i = 0; i < stuffed.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(stuffed[i]);
        if (b != kEscape) {
            out.push_back(stuffed[i]);
            continue;
        }
        // An FD as the last byte has no partner, so the input is rejected.
        if (++i == stuffed.size()) return false;
        const auto next = static_cast<std::uint8_t>(stuffed[i]);
        if (next == kEscapedStart)
            out.push_back(static_cast<char>(kStart));
        else if (next == kEscapedEscape)
            out.push_back(static_cast<char>(kEscape));
        else
            return false;
    }
    return true;
}

std::string Build(std::string_view body, std::uint8_t id) {
    // An empty string means no frame could be built; SendFrame treats it as a failed write.
    if (body.empty() || body.size() > kMaxBody) return {};
    std::string plain(body);
    // The CRC is appended before stuffing, so a CRC byte of FE or FD is escaped too. The four
    // header bytes are written unstuffed.
    plain.push_back(static_cast<char>(FrameCrc(id, body)));
    std::string out;
    out.reserve(body.size() + 8);
    out.push_back(static_cast<char>(kStart));
    out.push_back(static_cast<char>(LengthLow(body.size())));
    out.push_back(static_cast<char>(LengthHigh(body.size())));
    out.push_back(static_cast<char>(id));
    out += Stuff(plain);
    return out;
}

void Decoder::Reset() {
    stage_ = Stage::Start;
    lenLow_ = 0;
    length_ = 0;
    id_ = 0;
    escaped_ = false;
    body_.clear();
    error_ = DecodeError::None;
}

// Reset runs before error_ is set, so the error survives. The stage returns to Start, and the next
// Feed begins a new frame.
Decoder::Status Decoder::Fail(DecodeError e) {
    Reset();
    error_ = e;
    return Status::Error;
}

Decoder::Status Decoder::Feed(std::uint8_t byte) {
    switch (stage_) {
    case Stage::Start:
        // Resetting here clears the previous frame's id and body. Id() and Body() therefore stay
        // valid only until the next frame's first Feed.
        Reset();
        if (byte != kStart) return Fail(DecodeError::BadStart);
        stage_ = Stage::LenLow;
        return Status::NeedMore;
    case Stage::LenLow:
        lenLow_ = byte;
        stage_ = Stage::LenHigh;
        return Status::NeedMore;
    case Stage::LenHigh:
        length_ = LengthOf(lenLow_, byte);
        if (length_ == 0) return Fail(DecodeError::ZeroLength);
        stage_ = Stage::Id;
        return Status::NeedMore;
    case Stage::Id:
        id_ = byte;
        // One byte more than length_ is reserved, for the trailing CRC.
        body_.reserve(length_ + 1);
        stage_ = Stage::Payload;
        return Status::NeedMore;
    case Stage::Payload:
        return Payload(byte);
    }
    return Status::NeedMore;
}

Decoder::Status Decoder::Payload(std::uint8_t byte) {
    if (escaped_) {
        escaped_ = false;
        if (byte == kEscapedStart)
            body_.push_back(static_cast<char>(kStart));
        else if (byte == kEscapedEscape)
            body_.push_back(static_cast<char>(kEscape));
        else
            return Fail(DecodeError::BadStuffing);
    } else if (byte == kEscape) {
        // The escape byte itself adds nothing; the escape pair counts as one decoded byte.
        escaped_ = true;
        return Status::NeedMore;
    } else {
        body_.push_back(static_cast<char>(byte));
    }
    // Completion is counted on unstuffed bytes: length_ body bytes plus the CRC.
    return body_.size() == length_ + 1 ? Finish() : Status::NeedMore;
}

Decoder::Status Decoder::Finish() {
    const auto crc = static_cast<std::uint8_t>(body_.back());
    body_.pop_back();
    stage_ = Stage::Start;
    if (crc != FrameCrc(id_, body_)) {
        // Fail clears id_ and body_, so both are saved and put back afterwards while error_ stays
        // BadChecksum.
        const std::uint8_t id = id_;
        std::string body = std::move(body_);
        Fail(DecodeError::BadChecksum);
        id_ = id;  // kept so that a caller may still show what arrived
        body_ = std::move(body);
        return Status::Error;
    }
    error_ = DecodeError::None;
    return Status::Frame;
}

}  // namespace linkv3
