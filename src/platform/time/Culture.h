#pragma once
// The device culture's date patterns. Times are rendered in UTC whatever the
// machine's time zone: only the patterns follow the culture.

#include <cstdint>
#include <string>

class Culture {
public:
    virtual ~Culture() = default;
    // The culture's name as given, e.g. "en_US".
    virtual std::string Name() const = 0;
    // The culture's short date, e.g. "12/23/2026" in en_US.
    virtual std::string ShortDate(std::int64_t unixSeconds) const = 0;
    // The culture's short date followed by its long time, e.g.
    // "12/23/2026 3:04:05 PM" in en_US.
    virtual std::string DateTime(std::int64_t unixSeconds) const = 0;
};
