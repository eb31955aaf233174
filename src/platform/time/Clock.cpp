#include "platform/time/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

std::int32_t Clock::UnixSeconds() const {
    double t = std::trunc(UnixNow());
    if (!std::isfinite(t)) return 0;
    // fmod is exact, so this is the 32-bit field's value for any magnitude,
    // and the int64 conversion below can't overflow.
    t = std::fmod(t, 4294967296.0);
    auto whole = static_cast<std::int64_t>(t);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(whole));
}

double SystemClock::UnixNow() const {
    using namespace std::chrono;
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

int SystemClock::LocalHour() const {
    return LocalHourAt(static_cast<double>(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now())));
}

int LocalHourAt(double unix) {
    const double whole = std::floor(unix);
    // Beyond what time_t and the C library's calendar can hold.
    if (!std::isfinite(whole) || std::abs(whole) > 1e15) return 0;
    const auto t = static_cast<std::time_t>(whole);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_hour;
}
