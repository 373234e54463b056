// Sending and reading one link protocol v3 frame over a line, with the link's result codes.
// The line is whatever carries the bytes (the serial port, a socket); it offers the four reads
// and writes below, and the codec of frame_codec.h does the rest.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace linkv3 {

class FrameLine {
public:
    virtual ~FrameLine() = default;
    // The first byte of a frame, waiting at most waitMs where the line honours a wait.
    virtual bool ReadFirstByte(std::uint8_t &value, std::uint32_t waitMs) = 0;
    // The two length bytes (false when fewer came).
    virtual bool ReadLengthBytes(std::uint8_t &low, std::uint8_t &high) = 0;
    // The frame id and each byte after it.
    virtual bool ReadNextByte(std::uint8_t &value) = 0;
    // The whole frame in one write.
    virtual bool WriteFrame(const std::string &frame) = 0;
};

// Sends body in a frame with id 0x01: 0, or 1007 when the write fails (or the body is longer
// than the length bytes can say).
std::int32_t SendFrame(FrameLine &line, std::string_view body);

// Reads one frame: 0 with its id and unstuffed body; 1011 when a read fails or no first byte
// comes in time; 1014 for a first byte other than FE, a zero length or a bad stuffing pair;
// 3781 for a checksum that does not match.
std::int32_t ReadFrame(FrameLine &line, std::uint32_t waitMs, std::uint8_t &id, std::string &body);

}  // namespace linkv3
