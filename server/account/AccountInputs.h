#pragma once
// Checks of what the account intents receive: the client's own rules, plus
// what keeps a stored text fit for the flat login text.

#include <string_view>

#include "server/Module.h"
#include "server/core/Requests.h"

class StringValidator;

namespace account {

// 5 to 50 characters holding "@" and "." (the client's rule), no ","
// (the address goes back in the flat login text), no control character and
// well-formed UTF-8.
bool IsEmailAddress(const StringValidator& sv, std::string_view email);

// 64 lowercase hexadecimal digits: the client sends passwords only as their
// SHA-256 digest.
bool IsPasswordDigest(std::string_view digest);

// A text the account row can hold and hand back in the flat login text:
// well-formed UTF-8 without "," or control characters.
bool IsStorableText(std::string_view text);

}  // namespace account
