#pragma once
// Culture patterns from ICU for a locale name such as "en_US" or "de-DE"; an
// empty or unknown name falls back to ICU's root patterns.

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
