// The controller's share of locale and identity: the shipped country list,
// the country detected from the device locale, and the advertising id.

#include <string>
#include <string_view>

#include "core/Controller.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/json/JsonRecord.h"
#include "platform/text/Utf16.h"

void Controller::GetLocale() {
    // The device gives language and country as the desktop names them
    // ("de_AT", or "en-US" when set so): kept as given, both forms cut alike.
    deviceLocale = platform().device.Locale();
    Log& log = platform().log;

    const char separator = deviceLocale.find('-') != std::string::npos   ? '-'
                           : deviceLocale.find('_') != std::string::npos ? '_'
                                                                         : '\0';
    if (separator != '\0') {
        // The second piece: up to the next separator, so "zh-Hant-TW" gives "Hant".
        std::string_view rest = std::string_view(deviceLocale).substr(deviceLocale.find(separator) + 1);
        countryCode = std::string(rest.substr(0, rest.find(separator)));
    }
    log.Debug("Detected country code: " + countryCode);
}

void Controller::LoadOther() {
    auto list = json::ReadArray<CountryClass::Country>(templates.countryCodesFile);
    if (list) {
        countries = std::move(*list);
    } else {
        // The picker then offers no country; detection still runs.
        platform().log.Error("The country list could not be read: " + list.error().message);
        countries.clear();
    }

    // A confirmed country is never replaced by detection.
    if (hasConfirmedCountry != 0) return;
    GetLocale();
    if (utf16::Length(countryCode) != 2) countryCode = "US";
}

void Controller::GetGoogleAdvertisingID() {
    std::string id = platform().device.AdvertisingId();
    if (id.empty()) return;
    googleAdvertisingId = std::move(id);
    platform().log.Debug("Fetched GAID: " + googleAdvertisingId);
}
