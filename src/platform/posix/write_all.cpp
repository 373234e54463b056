// The write loop behind WriteAll.
#include "write_all.h"

#include <unistd.h>

#include <cerrno>

namespace platform::posix {

bool WriteAll(int fd, std::string_view bytes) {
    const char *p = bytes.data();
    std::size_t left = bytes.size();
    // A short write advances p and shrinks left, and EINTR retries; any other error returns false,
    // possibly after part of the bytes were written.
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace platform::posix
