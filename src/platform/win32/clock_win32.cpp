// The system clock on Windows: GetLocalTime, GetTickCount64 and Sleep.
#include "platform/clock.h"
#include "platform/oleauto.h"

namespace platform {
namespace {

class WinClock final : public Clock {
public:
    LocalTime Now() override {
        SYSTEMTIME st;
        GetLocalTime(&st);
        return LocalTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
    }
    std::uint64_t TickMs() override { return GetTickCount64(); }
    void SleepMs(std::uint32_t ms) override { Sleep(ms); }
};

}  // namespace

Clock &SystemClock() {
    static WinClock clock;
    return clock;
}

}  // namespace platform
