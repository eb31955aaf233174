#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

namespace {

struct SecondsCase {
    double unix;
    std::int32_t seconds;
};

void PrintTo(const SecondsCase& c, std::ostream* os) { *os << c.unix; }

class UnixSeconds : public testing::TestWithParam<SecondsCase> {};

TEST_P(UnixSeconds, TruncatesTowardZeroAndWrapsAt32Bits) {
    ManualClock clock(GetParam().unix);
    EXPECT_EQ(clock.UnixSeconds(), GetParam().seconds) << std::fixed << GetParam().unix;
}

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
    EXPECT_LT(now, after + 1.0);
    EXPECT_EQ(clock.UnixSeconds(), static_cast<std::int32_t>(std::trunc(clock.UnixNow())));

    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    int hour = clock.LocalHour();
    // The hour may turn between the two readings.
    EXPECT_TRUE(hour == local.tm_hour || hour == (local.tm_hour + 1) % 24) << hour;
}

}  // namespace
