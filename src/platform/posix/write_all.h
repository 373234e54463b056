// Writing a whole byte string to a descriptor (POSIX): the single write() loop of the file code,
// resumed after a signal (EINTR) and after a short write.
#pragma once

#include <string_view>

namespace platform::posix {

// True when every byte was written.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace platform::posix
