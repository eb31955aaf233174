#pragma once

#include <string>
#include <string_view>

class Device {
public:
    virtual ~Device() = default;
    // Language and country, e.g. "en_US" or "en-US"; empty when unknown.
    virtual std::string Locale() const = 0;
    // Opens an http, https or mailto address in the user's browser or mail
    // program; anything else is refused (false, with a log line).
    virtual bool OpenUrl(std::string_view url) = 0;
    // The advertising id; desktops have none, so it is empty there.
    virtual std::string AdvertisingId() const = 0;
};
