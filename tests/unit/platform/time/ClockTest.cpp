/*
 * Checks how the clocks turn a floating-point Unix time into a 32-bit count of seconds and a local
 * hour. ManualClock is given its time by the test, so its results are compared with exact values,
 * while SystemClock is bracketed by readings from the C library. The virtual hour depends on the
 * TZ variable of the whole process, so a ScopedTimeZone has to be in place before the hour is read
 * and stay alive until the last reading.
 */
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <ctime>
#include <limits>

namespace {

struct SecondsCase {
    double unix;
    // The time cut toward zero, then reduced modulo 2^32: 4294967297.5 becomes 4294967297, and
    // taking away 2^32 leaves 1.
    std::int32_t seconds;
};

void PrintTo(const SecondsCase& c, std::ostream* os) { *os << c.unix; }

class UnixSeconds : public testing::TestWithParam<SecondsCase> {};

TEST_P(UnixSeconds, TruncatesTowardZeroAndWrapsAt32Bits) {
    ManualClock clock(GetParam().unix);
    EXPECT_EQ(clock.UnixSeconds(), GetParam().seconds) << std::fixed << GetParam().unix;
}

// -1.5 gives -1 rather than -2, which tells truncation from rounding down. 1e300 is a multiple of
// 2^32, so its low 32 bits are 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnixSeconds,
    testing::Values(SecondsCase{0.0, 0}, SecondsCase{1.999, 1}, SecondsCase{-0.5, 0}, SecondsCase{-1.5, -1},
                    SecondsCase{1'700'000'000.75, 1'700'000'000}, SecondsCase{2147483647.9, 2147483647},
                    // Past 2038 the 32-bit field wraps.
                    SecondsCase{2147483648.0, -2147483647 - 1}, SecondsCase{4294967296.0, 0},
                    SecondsCase{4294967297.5, 1}, SecondsCase{-2147483649.0, 2147483647},
                    // Beyond int64 and not a number: still the 32-bit field's value, no overflow.
                    SecondsCase{1e19, -1981284352}, SecondsCase{-1e19, 1981284352},
                    SecondsCase{1e300, 0}, SecondsCase{-1e300, 0},
                    SecondsCase{std::numeric_limits<double>::infinity(), 0},
                    SecondsCase{std::numeric_limits<double>::quiet_NaN(), 0}));

TEST(SystemClock, AgreesWithTheCLibrary) {
    SystemClock clock;
    double before = static_cast<double>(std::time(nullptr));
    double now = clock.UnixNow();
    double after = static_cast<double>(std::time(nullptr));
    EXPECT_GE(now, before);
    // std::time drops the fraction of a second, so a reading taken before it may still be larger
    // by almost one second.
    EXPECT_LT(now, after + 1.0);
    EXPECT_EQ(clock.UnixSeconds(), static_cast<std::int32_t>(std::trunc(clock.UnixNow())));

    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    int hour = clock.LocalHour();
    // The hour may turn between the two readings.
    EXPECT_TRUE(hour == local.tm_hour || hour == (local.tm_hour + 1) % 24) << hour;
}

// Sets the process's time zone for one test and puts the old one back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // The old value is copied at once, because setenv may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Empty when TZ was not set at all; the destructor then removes the variable, since an empty
    // TZ is not the same as an unset one.
    std::optional<std::string> old_;
};

struct HourCase {
    const char* zone;  // POSIX TZ text, so no zone database is needed
    double unix;
    int hour;
};

void PrintTo(const HourCase& c, std::ostream* os) { *os << c.zone << " @ " << std::fixed << c.unix; }

class VirtualLocalHour : public testing::TestWithParam<HourCase> {};

TEST_P(VirtualLocalHour, IsTheHourOfTheVirtualTimeInTheProcessTimeZone) {
    ScopedTimeZone zone(GetParam().zone);
    ManualClock clock(GetParam().unix);
    clock.FollowTime();
    EXPECT_EQ(clock.LocalHour(), GetParam().hour);
}

// POSIX offsets count westward, so "JST-9" is ahead of UTC and "3:30" behind it. Times that are
// not a number or are too large give hour 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, VirtualLocalHour,
    testing::Values(HourCase{"UTC0", 1'699'999'200.0, 22},          // 2023-11-14 22:00:00 UTC
                    HourCase{"UTC0", 1'699'999'199.5, 21},          // half a second before: still 21
                    HourCase{"JST-9", 1'700'000'000.0, 7},          // 22:13 UTC is 07:13 in UTC+9
                    HourCase{"<-0330>3:30", 1'700'000'000.0, 18},   // and 18:43 in UTC-3:30
                    HourCase{"UTC0", -1.0, 23},                     // a second before 1970
                    HourCase{"UTC0", std::numeric_limits<double>::quiet_NaN(), 0},
                    HourCase{"UTC0", 1e300, 0}));

TEST(ManualClock, TheFollowedHourTurnsWithTheTimeUntilAnHourIsSetByHand) {
    ScopedTimeZone zone("UTC0");
    ManualClock clock(1'700'027'999.0);  // 05:59:59 UTC
    EXPECT_EQ(clock.LocalHour(), 12) << "by hand until told to follow";
    clock.FollowTime();
    EXPECT_EQ(clock.LocalHour(), 5);
    // A sixtieth of a second after 05:59:59 is still hour 5; the full second that follows passes
    // 06:00.
    clock.Advance(1.0 / 60);
    EXPECT_EQ(clock.LocalHour(), 5);
    clock.Advance(1.0);
    EXPECT_EQ(clock.LocalHour(), 6);
    clock.SetLocalHour(23);
    EXPECT_EQ(clock.LocalHour(), 23);
}

}  // namespace
