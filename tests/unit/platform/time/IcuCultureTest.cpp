#include "platform/time/IcuCulture.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <regex>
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
        // The year is never cut to four digits.
        CultureCase{"en_US", 253402300799, "12/31/9999", "12/31/9999 11:59:59 PM"},
        CultureCase{"en_US", 253402300800, "1/1/10000", "1/1/10000 12:00:00 AM"},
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

// Cultures made while ICU's default locale is another one: a name given,
// none, or one ICU does not know never takes the default's patterns.
TEST(IcuCulture, IgnoresTheProcessDefaultLocale) {
    const icu::Locale saved = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("de_DE"), status);
    ASSERT_TRUE(U_SUCCESS(status));
    IcuCulture english("en_US"), unnamed(""), unknown("xx_YY"), unknownRegion("fr_ZZ");
    icu::Locale::setDefault(saved, status);
    EXPECT_EQ(english.DateTime(kDecember), "12/23/2026 3:04:05 PM");
    EXPECT_EQ(unnamed.DateTime(kDecember), "2026-12-23 15:04:05");
    EXPECT_EQ(unknown.DateTime(kDecember), "2026-12-23 15:04:05");
    EXPECT_EQ(unknownRegion.DateTime(kDecember), "23/12/2026 15:04:05") << "its language's pattern";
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

// Times past what the calendar can hold still come out in the culture's
// pattern, the date and the time agreeing, and the year in full.
TEST(IcuCulture, TimesFarOutsideTheCalendarKeepTheCulturesPattern) {
    struct Pattern {
        const char* locale;
        std::regex date;
        std::regex time;  // what follows the date and a space
    };
    const Pattern patterns[] = {
        {"en_US", std::regex(R"(\d{1,2}/\d{1,2}/\d{5,})"), std::regex(R"(\d{1,2}:\d{2}:\d{2} (AM|PM))")},
        {"de_DE", std::regex(R"(\d{2}\.\d{2}\.\d{5,})"), std::regex(R"(\d{2}:\d{2}:\d{2})")},
    };
    for (const Pattern& p : patterns) {
        IcuCulture culture(p.locale);
        for (std::int64_t t : {std::numeric_limits<std::int64_t>::min(), std::int64_t{-(1LL << 40)},
                               std::int64_t{1LL << 40}, std::numeric_limits<std::int64_t>::max()}) {
            SCOPED_TRACE(testing::Message() << p.locale << " at " << t);
            const std::string date = culture.ShortDate(t);
            const std::string dateTime = culture.DateTime(t);
            EXPECT_TRUE(std::regex_match(date, p.date)) << date;
            ASSERT_EQ(dateTime.rfind(date + " ", 0), 0u) << dateTime;
            EXPECT_TRUE(std::regex_match(dateTime.substr(date.size() + 1), p.time)) << dateTime;
        }
    }
}

}  // namespace
