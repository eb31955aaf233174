#include "platform/time/IcuCulture.h"

#include <gtest/gtest.h>
#include <unicode/timezone.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr std::int64_t kDecember = 1798038245;  // 2026-12-23 15:04:05 UTC
constexpr std::int64_t kJanuary = 1767603845;   // 2026-01-05 09:04:05 UTC

struct CultureCase {
    const char* locale;
    std::int64_t unix;
    const char* shortDate;
    const char* dateTime;
};

void PrintTo(const CultureCase& c, std::ostream* os) {
    *os << '"' << c.locale << "\" " << c.unix;
}

class IcuCultures : public testing::TestWithParam<CultureCase> {};

TEST_P(IcuCultures, RenderInUtcWithTheYearInFull) {
    IcuCulture culture(GetParam().locale);
    EXPECT_EQ(culture.ShortDate(GetParam().unix), GetParam().shortDate);
    EXPECT_EQ(culture.DateTime(GetParam().unix), GetParam().dateTime);
}

INSTANTIATE_TEST_SUITE_P(
    Known, IcuCultures,
    testing::Values(
        // The day period follows a plain space, not ICU's narrow no-break space.
        CultureCase{"en_US", kDecember, "12/23/2026", "12/23/2026 3:04:05 PM"},
        CultureCase{"en_US", kJanuary, "1/5/2026", "1/5/2026 9:04:05 AM"},
        CultureCase{"en_US", 0, "1/1/1970", "1/1/1970 12:00:00 AM"},
        CultureCase{"en_US", -1, "12/31/1969", "12/31/1969 11:59:59 PM"},
        CultureCase{"en_US", std::numeric_limits<std::int32_t>::min(), "12/13/1901", "12/13/1901 8:45:52 PM"},
        CultureCase{"en_US", std::numeric_limits<std::int32_t>::max(), "1/19/2038", "1/19/2038 3:14:07 AM"},
        CultureCase{"de_DE", kDecember, "23.12.2026", "23.12.2026 15:04:05"},
        CultureCase{"de_DE", kJanuary, "05.01.2026", "05.01.2026 09:04:05"},
        CultureCase{"fr_FR", kJanuary, "05/01/2026", "05/01/2026 09:04:05"},
        CultureCase{"ja_JP", kJanuary, "2026/01/05", "2026/01/05 9:04:05"}));

// Other spellings of a name mean the same culture; a region ICU does not know
// keeps its language's date pattern (and the world's 24-hour clock).
INSTANTIATE_TEST_SUITE_P(Spellings, IcuCultures,
                         testing::Values(CultureCase{"de-DE", kDecember, "23.12.2026", "23.12.2026 15:04:05"},
                                         CultureCase{"fr_FR.UTF-8", kDecember, "23/12/2026", "23/12/2026 15:04:05"},
                                         CultureCase{"de_DE@euro", kDecember, "23.12.2026", "23.12.2026 15:04:05"},
                                         CultureCase{"en_ZZ", kDecember, "12/23/2026", "12/23/2026 15:04:05"}));

// No culture, or one ICU does not know: the root patterns, never the
// environment's default locale.
INSTANTIATE_TEST_SUITE_P(Fallback, IcuCultures,
                         testing::Values(CultureCase{"", kDecember, "2026-12-23", "2026-12-23 15:04:05"},
                                         CultureCase{"C", kDecember, "2026-12-23", "2026-12-23 15:04:05"},
                                         CultureCase{"POSIX", kDecember, "2026-12-23", "2026-12-23 15:04:05"},
                                         CultureCase{"C.UTF-8", kDecember, "2026-12-23", "2026-12-23 15:04:05"},
                                         CultureCase{"xx_YY", kDecember, "2026-12-23", "2026-12-23 15:04:05"},
                                         CultureCase{"not a locale!", kDecember, "2026-12-23", "2026-12-23 15:04:05"}));

TEST(IcuCulture, KeepsTheNameAsGiven) {
    EXPECT_EQ(IcuCulture("fr_FR.UTF-8").Name(), "fr_FR.UTF-8");
    EXPECT_EQ(IcuCulture("").Name(), "");
}

// Changes the process's zone (TZ and ICU's cached default) for one scope.
class ForeignZone {
public:
    explicit ForeignZone(const char* zone) {
        if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
        savedIcu_.reset(icu::TimeZone::createDefault());
        setenv("TZ", zone, 1);
        tzset();
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
    }
    ~ForeignZone() {
        if (savedTz_)
            setenv("TZ", savedTz_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        icu::TimeZone::adoptDefault(savedIcu_.release());
    }

private:
    std::optional<std::string> savedTz_;
    std::unique_ptr<icu::TimeZone> savedIcu_;
};

TEST(IcuCulture, IgnoresTheProcessTimeZone) {
    IcuCulture before("en_US");
    {
        // Fourteen hours ahead of UTC: every date below would change day.
        ForeignZone zone("Pacific/Kiritimati");
        IcuCulture during("en_US");
        for (const IcuCulture* culture : {&before, &during}) {
            EXPECT_EQ(culture->ShortDate(kDecember), "12/23/2026");
            EXPECT_EQ(culture->DateTime(kDecember), "12/23/2026 3:04:05 PM");
            EXPECT_EQ(culture->DateTime(-1), "12/31/1969 11:59:59 PM");
        }
    }
    EXPECT_EQ(before.DateTime(kDecember), "12/23/2026 3:04:05 PM");
}

TEST(IcuCulture, TimesFarOutsideTheCalendarAreNoCrash) {
    IcuCulture culture("en_US");
    for (std::int64_t t : {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
        (void)culture.ShortDate(t);
        (void)culture.DateTime(t);
    }
}

}  // namespace
