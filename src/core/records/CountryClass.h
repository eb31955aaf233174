#pragma once
// An entry of the country list shipped with the application.

#include <string>

struct CountryClass {
    struct Country {
        std::string Code;  // two-letter country code
        std::string Name;  // display name
    };
};
