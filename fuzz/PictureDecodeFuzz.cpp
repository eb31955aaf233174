// Picture decoding takes bytes from any server: whatever they are, the result
// is a failure with a reason or a picture within the limits whose pixels
// fill it exactly, and only PNG, JPEG and WebP ever give a picture.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/pictures/PictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto picture = PictureDecoder::Decode(bytes);
    if (!picture) {
        if (picture.error().message.empty()) __builtin_trap();
        return 0;
    }
    const auto format = PictureDecoder::Sniff(bytes);
    if (format != PictureDecoder::Format::Png && format != PictureDecoder::Format::Jpeg &&
        format != PictureDecoder::Format::Webp)
        __builtin_trap();
    const Image& image = **picture;
    if (image.width <= 0 || image.height <= 0 || image.width > PictureDecoder::kMaxSide ||
        image.height > PictureDecoder::kMaxSide)
        __builtin_trap();
    if (image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        __builtin_trap();
    return 0;
}
