// SHA-256 of a byte string (FIPS 180-4), for the service's request fingerprints and for comparing
// access tokens without revealing where they differ.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace serve {

std::array<std::uint8_t, 32> Sha256(std::string_view bytes);
// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace serve
