// Line speeds without a Bxxx constant (14400, 56000) through the Linux termios2 interface. Kept
// in a file of its own because <asm/termbits.h> clashes with <termios.h>.
#include <cerrno>
#include <cstdint>

#if defined(__linux__)
#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept;
#endif

namespace platform {

bool SetCustomBaudRate(int fd, std::uint32_t rate) {
#if defined(__linux__)
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return false;
    t.c_cflag &= ~static_cast<tcflag_t>(CBAUD);
    t.c_cflag |= BOTHER;
    t.c_ispeed = rate;
    t.c_ospeed = rate;
    return ioctl(fd, TCSETS2, &t) == 0;
#else
    (void)fd;
    (void)rate;
    errno = EINVAL;
    return false;
#endif
}

}  // namespace platform
