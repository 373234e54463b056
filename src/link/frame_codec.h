// The transport frame of link protocol v3, as pure functions over byte strings: the CRC-8, byte
// stuffing, building a frame and an incremental decoder fed one byte at a time. Shared by the
// driver's serial and TCP links and by the emulator. No I/O, no logging, no result codes here:
// the links map the decoder's errors to their own codes.
//
// A frame on the line: FE, LEN & 0x7F, LEN >> 7, frame id, then the body (LEN bytes) and the
// CRC, both stuffed. The CRC (poly 0x31, init 0xFF, MSB first, no reflection, no final XOR)
// covers the frame id and the unstuffed body. Stuffing: FE -> FD EE, FD -> FD ED.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace linkv3 {

inline constexpr std::uint8_t kStart = 0xFE;
inline constexpr std::uint8_t kEscape = 0xFD;
inline constexpr std::uint8_t kEscapedStart = 0xEE;   // FD EE stands for FE
inline constexpr std::uint8_t kEscapedEscape = 0xED;  // FD ED stands for FD
inline constexpr std::uint8_t kHostId = 0x01;         // every frame the driver sends
inline constexpr std::uint8_t kAsyncId = 0xF0;        // a registrar frame carrying a task's answer
// The largest body the two length bytes can describe (7 + 8 bits).
inline constexpr std::size_t kMaxBody = 0x7FFF;

// CRC-8 over bytes, continuing from crc.
std::uint8_t Crc8(std::string_view bytes, std::uint8_t crc = 0xFF);
// The checksum of a frame: over the frame id followed by the unstuffed body.
std::uint8_t FrameCrc(std::uint8_t id, std::string_view body);

// The two length bytes of a body length, and back.
std::uint8_t LengthLow(std::size_t len);
std::uint8_t LengthHigh(std::size_t len);
std::size_t LengthOf(std::uint8_t low, std::uint8_t high);

std::string Stuff(std::string_view bytes);
// Unstuffs a whole byte string; false (out undefined) when FD is followed by anything but EE/ED
// or ends the input.
bool Unstuff(std::string_view stuffed, std::string &out);

// The whole frame for a body; empty when the body is empty or longer than kMaxBody.
std::string Build(std::string_view body, std::uint8_t id = kHostId);

enum class DecodeError {
    None,
    BadStart,     // the first byte is not FE
    ZeroLength,   // LEN is 0
    BadStuffing,  // FD followed by a byte other than EE or ED
    BadChecksum,  // the CRC does not match the id and body
};

// Reads one frame from bytes fed one at a time. Feed returns NeedMore until the frame is
// complete (Frame: Id() and Body() hold it) or wrong (Error: LastError() says why). After
// Frame or Error the next Feed starts a new frame.
class Decoder {
public:
    enum class Status { NeedMore, Frame, Error };

    Status Feed(std::uint8_t byte);
    void Reset();

    std::uint8_t Id() const { return id_; }
    const std::string &Body() const { return body_; }
    DecodeError LastError() const { return error_; }
    // True while the decoder is in the middle of a frame (after its start byte).
    bool InFrame() const { return stage_ != Stage::Start; }
    // The body length announced by the frame being read (valid once both length bytes are in).
    std::size_t Length() const { return length_; }

private:
    enum class Stage { Start, LenLow, LenHigh, Id, Payload };

    Status Fail(DecodeError e);
    Status Payload(std::uint8_t byte);
    Status Finish();

    Stage stage_ = Stage::Start;
    std::uint8_t lenLow_ = 0;
    std::size_t length_ = 0;
    std::uint8_t id_ = 0;
    bool escaped_ = false;
    std::string body_;  // body followed by the CRC while reading
    DecodeError error_ = DecodeError::None;
};

}  // namespace linkv3
