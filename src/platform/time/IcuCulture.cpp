#include "platform/time/IcuCulture.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <string_view>

namespace {

// "fr_FR.UTF-8" and "de_DE@euro" are POSIX names: the code set and the
// modifier say nothing about date patterns. "de-DE" and "de_DE" are the same
// to ICU.
icu::Locale LocaleFor(const std::string& name) {
    std::string base = name.substr(0, name.find_first_of(".@"));
    if (base.empty() || base == "C" || base == "POSIX") return icu::Locale::getRoot();
    icu::Locale locale = icu::Locale::createCanonical(base.c_str());
    if (locale.isBogus()) return icu::Locale::getRoot();
    return locale;
}

// ICU answers an unknown language with the process's default locale, which
// comes from the environment; a culture must not, so an unknown language gets
// the root patterns ("2026-12-23", "15:04:05"). A known language with an
// unknown region ("en_ZZ") keeps its language's patterns.
bool Knows(const icu::DateFormat& format, const icu::Locale& requested) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale valid = format.getLocale(ULOC_VALID_LOCALE, status);
    return U_SUCCESS(status) && std::string_view(valid.getLanguage()) == requested.getLanguage();
}

// Short patterns give a two-digit year in many cultures ("M/d/yy"); the date
// shown to the user has the year in full, so every year field outside quoted
// literals becomes "yyyy".
icu::UnicodeString WithFullYear(const icu::UnicodeString& pattern) {
    icu::UnicodeString out;
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length();) {
        char16_t c = pattern.charAt(i);
        if (c == u'\'') quoted = !quoted;  // "''" toggles twice: a literal quote
        if (!quoted && c == u'y') {
            while (i < pattern.length() && pattern.charAt(i) == u'y') ++i;
            out.append(u"yyyy", 4);
            continue;
        }
        out.append(c);
        ++i;
    }
    return out;
}

std::unique_ptr<icu::SimpleDateFormat> Simple(icu::DateFormat* format) {
    std::unique_ptr<icu::DateFormat> owned(format);
    if (!owned || owned->getDynamicClassID() != icu::SimpleDateFormat::getStaticClassID()) return nullptr;
    return std::unique_ptr<icu::SimpleDateFormat>(static_cast<icu::SimpleDateFormat*>(owned.release()));
}

std::string Format(const icu::DateFormat* format, std::int64_t unixSeconds) {
    if (format == nullptr) return {};
    icu::UnicodeString text;
    format->format(static_cast<UDate>(unixSeconds) * 1000.0, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

struct IcuCulture::Formatters {
    std::unique_ptr<icu::SimpleDateFormat> shortDate;
    std::unique_ptr<icu::SimpleDateFormat> dateTime;
};

IcuCulture::IcuCulture(std::string locale) : locale_(std::move(locale)), formatters_(std::make_unique<Formatters>()) {
    icu::Locale requested = LocaleFor(locale_);
    auto date = Simple(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, requested));
    if (!date || !Knows(*date, requested)) {
        requested = icu::Locale::getRoot();
        date = Simple(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, requested));
    }
    // The medium time is the long time without a zone ("3:04:05 PM").
    auto time = Simple(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, requested));
    if (!date || !time) return;  // no ICU data: every rendering is empty

    icu::UnicodeString datePattern, timePattern;
    date->toPattern(datePattern);
    time->toPattern(timePattern);
    datePattern = WithFullYear(datePattern);
    // CLDR 42 puts a narrow no-break space before the day period ("3:04:05 PM");
    // a plain space is what users and scripts type and what every font has.
    timePattern.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x202F)), icu::UnicodeString(u' '));

    // Both start from the culture's own formatter so that its calendar,
    // numbering system and symbols stay, and both render in UTC.
    auto dateTime = std::unique_ptr<icu::SimpleDateFormat>(date->clone());
    date->applyPattern(datePattern);
    dateTime->applyPattern(icu::UnicodeString(datePattern).append(u' ').append(timePattern));
    date->setTimeZone(*icu::TimeZone::getGMT());
    dateTime->setTimeZone(*icu::TimeZone::getGMT());
    formatters_->shortDate = std::move(date);
    formatters_->dateTime = std::move(dateTime);
}

IcuCulture::~IcuCulture() = default;

std::string IcuCulture::ShortDate(std::int64_t unixSeconds) const {
    return Format(formatters_->shortDate.get(), unixSeconds);
}

std::string IcuCulture::DateTime(std::int64_t unixSeconds) const {
    return Format(formatters_->dateTime.get(), unixSeconds);
}
