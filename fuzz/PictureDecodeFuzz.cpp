// Picture decoding takes bytes from any server: whatever they are, the result
// is a failure with a reason or a picture within the limits whose pixels
// fill it exactly.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/pictures/HttpPictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto picture = HttpPictures::Decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!picture) {
        if (picture.error().message.empty()) __builtin_trap();
        return 0;
    }
    const Image& image = **picture;
    if (image.width <= 0 || image.height <= 0 || image.width > HttpPictures::kMaxSide ||
        image.height > HttpPictures::kMaxSide)
        __builtin_trap();
    if (image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        __builtin_trap();
    return 0;
}
