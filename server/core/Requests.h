#pragma once
// Small helpers every intent handler shares.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Error.h"
#include "server/Module.h"
#include "server/core/Random.h"

// "invalidRequest", with a warning that names the intent and `why` (never a
// received value).
Reply Refuse(ServerContext& ctx, const IntentCall& call, std::string_view why);

// A C0 control character, DEL or a C1 control (U+0080 to U+009F) anywhere in
// the text: a stored one would let a listing of one record print several
// lines or drive a terminal.
bool HasControlCharacter(std::string_view text);

// Well-formed UTF-8 of at most `maxBytes` bytes without control characters.
bool IsWellFormedText(std::string_view text, std::size_t maxBytes);

// A picture path ("/img/...") as a link on this server; a full address stays as it is.
std::string PictureLink(const ServerContext& ctx, std::string_view picture);

// The client reads most numbers as 32-bit integers.
std::int32_t Clamp32(std::int64_t value);
