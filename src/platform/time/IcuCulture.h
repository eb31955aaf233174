#pragma once
// Culture patterns from ICU for a locale name such as "en_US", "de-DE" or
// "fr_FR.UTF-8" (a POSIX code set or modifier is ignored); an empty, "C",
// "POSIX" or unknown name falls back to ICU's root patterns ("2026-12-23",
// "2026-12-23 15:04:05"), never to the process's default locale. The short
// date always shows the year in full; the time is the culture's medium time
// with a plain space before the day period. The formatters are built once and
// render in UTC whatever the TZ of the process.

#include <memory>
#include <string>

#include "platform/time/Culture.h"

class IcuCulture final : public Culture {
public:
    explicit IcuCulture(std::string locale);
    ~IcuCulture() override;
    std::string Name() const override { return locale_; }
    std::string ShortDate(std::int64_t unixSeconds) const override;
    std::string DateTime(std::int64_t unixSeconds) const override;

private:
    struct Formatters;
    std::string locale_;
    std::unique_ptr<Formatters> formatters_;
};
