#pragma once

#include <string_view>

// The shipped assets/countries.json, built in: a JSON array of {Code, Name}
// in the order the country picker lists them.
std::string_view CountryCodesFile();
