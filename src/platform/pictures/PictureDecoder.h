#pragma once
// Turns the bytes of a downloaded picture into RGBA pixels with maintained,
// fuzzed decoders: libspng for PNG, libjpeg-turbo's TurboJPEG for JPEG and
// libwebp for WebP. The format is read from the leading bytes, never from an
// address. The size limits are checked from the header before a single pixel
// is decoded, so a few bytes claiming a huge picture cost nothing. Every
// other format (GIF, BMP, ...) and every damaged picture is a failure value.
// Safe to call from several threads at once.

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/Error.h"
#include "platform/ui/Widget.h"

class PictureDecoder {
public:
    static constexpr int kMaxSide = 4096;                       // pixels
    static constexpr std::size_t kMaxBytes = 8u * 1024 * 1024;  // encoded

    enum class Format { Unknown, Png, Jpeg, Webp, Gif, Bmp };
    static Format Sniff(std::string_view bytes);

    static Result<std::shared_ptr<const Image>> Decode(std::string_view bytes);
};
