#pragma once
// An entry of the country list shipped with the application.

#include <string>

#include "platform/json/JsonRecord.h"

struct CountryClass {
    struct Country {
        std::string Code;  // two-letter country code
        std::string Name;  // display name
    };
};

QM_JSON_RECORD(CountryClass::Country, Code, Name)
