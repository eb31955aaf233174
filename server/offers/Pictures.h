#pragma once
// The pictures this server hands out links to: made from their name, so a
// link always shows the same picture and no image files ship with it.

#include <optional>
#include <string>
#include <string_view>

#include "platform/Error.h"

namespace offers {

// Names a picture may have: 1 to 64 of A-Z a-z 0-9 "-" "_".
bool IsPictureName(std::string_view name);

enum class PictureFormat { Png, Jpeg, Webp, Gif };

// The format an address's extension asks for: "png", "jpg", "webp" or "gif".
std::optional<PictureFormat> PictureFormatOf(std::string_view extension);
std::string_view ContentTypeOf(PictureFormat format);

// The picture of `name` in `format`: a 96x96 icon in a colour derived from
// the name, alike in PNG, JPEG and WebP; "banner" is the 320x50 house banner.
// A GIF is PaintGif's.
Result<std::string> Paint(std::string_view name, PictureFormat format);

// Paint(name, PictureFormat::Png).
Result<std::string> PaintPng(std::string_view name);

// A small GIF in the colour of `name`.
std::string PaintGif(std::string_view name);

}  // namespace offers
