// Placeholder until the ICU implementation lands.
#include "platform/time/IcuCulture.h"

struct IcuCulture::Formatters {};

IcuCulture::IcuCulture(std::string locale) : locale_(std::move(locale)) {}
IcuCulture::~IcuCulture() = default;
std::string IcuCulture::ShortDate(std::int64_t) const { return {}; }
std::string IcuCulture::DateTime(std::int64_t) const { return {}; }
