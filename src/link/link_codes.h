// The result codes the link layer returns: the common 1007 (a frame could not be written), 1011
// (no reply, a failed read, a port that will not open) and 1014 (a frame or an answer that breaks
// the protocol) of common/result_codes.h, and the link's own codes below. The texts belong to the
// common table and to the registrar error table; the link only hands back the numbers.
#pragma once

#include <cstdint>

#include "common/result_codes.h"

namespace linkv3 {

inline constexpr std::int32_t kBadChecksum = 3781;
inline constexpr std::int32_t kTaskFailed = 3782;       // reply A4
inline constexpr std::int32_t kBufferOverflow = 3783;   // reply B1
inline constexpr std::int32_t kDuplicateTaskId = 3784;  // reply B2
inline constexpr std::int32_t kLowPower = 3785;         // reply B3
inline constexpr std::int32_t kBadParameter = 3786;     // reply B4
inline constexpr std::int32_t kBufferInError = 3787;    // reply A5

inline constexpr std::int32_t kSocketCreate = 4001;
inline constexpr std::int32_t kConnectFailed = 4002;
inline constexpr std::int32_t kBadAddress = 4005;
inline constexpr std::int32_t kSocketLibrary = 4008;

}  // namespace linkv3
