// The fuzzer's bytes read as a stream of small values: bytes, big-endian integers and doubles.
// Past the end every read gives zero, so a harness never has to check the length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace fuzzing {

class Input {
public:
    Input(const std::uint8_t *d, std::size_t n) : d_(d), n_(n) {}
    std::uint8_t Byte() { return i_ < n_ ? d_[i_++] : 0; }
    std::int32_t Int() {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v = (v << 8) | Byte();
        return static_cast<std::int32_t>(v);
    }
    double Double() {
        std::uint64_t bits = 0;
        for (int k = 0; k < 8; ++k) bits = (bits << 8) | Byte();
        double d;
        static_assert(sizeof d == sizeof bits);
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    bool Empty() const { return i_ >= n_; }
    // What has not been read yet.
    std::string_view Rest() const {
        return i_ < n_ ? std::string_view(reinterpret_cast<const char *>(d_ + i_), n_ - i_) : std::string_view();
    }

private:
    const std::uint8_t *d_;
    std::size_t n_;
    std::size_t i_ = 0;
};

}  // namespace fuzzing
