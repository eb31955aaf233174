#pragma once
// The pictures this server hands out links to: made from their name, so a
// link always shows the same picture and no image files ship with it.

#include <string>
#include <string_view>

#include "platform/Error.h"

namespace offers {

// Names a picture may have: 1 to 64 of A-Z a-z 0-9 "-" "_".
bool IsPictureName(std::string_view name);

// A 96x96 PNG in a colour derived from `name`; "banner" is the 320x50 house banner.
Result<std::string> PaintPng(std::string_view name);

// A small GIF in the colour of `name`.
std::string PaintGif(std::string_view name);

}  // namespace offers
