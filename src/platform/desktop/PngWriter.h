#pragma once
// Writes 8-bit pixels as a PNG file.

#include <cstdint>
#include <span>
#include <string>

#include "platform/Error.h"

namespace PngWriter {

// `pixels` holds `height` rows of `width` * `channels` bytes, tightly packed.
// With `bottomUp` the first row is the bottom of the picture (OpenGL's order).
Result<void> Write(const std::string& path, int width, int height, int channels,
                   std::span<const std::uint8_t> pixels, bool bottomUp);

}  // namespace PngWriter
