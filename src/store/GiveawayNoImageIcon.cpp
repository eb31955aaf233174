/*
 * Paints a 64 by 64 RGBA tile in memory on the first request and hands that same immutable image
 * to later callers.
 */
#include "store/GiveawayNoImageIcon.h"

#include <cstdint>

namespace {

constexpr int kSize = 64;

// A light grey tile with a darker frame: "a picture goes here", nothing more.
std::shared_ptr<const Image> Draw() {
    auto image = std::make_shared<Image>();
    image->width = image->height = kSize;
    image->rgba.resize(static_cast<std::size_t>(kSize * kSize * 4));
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool frame = x < 4 || y < 4 || x >= kSize - 4 || y >= kSize - 4;
            const std::uint8_t v = frame ? 170 : 228;
            // Rows follow one another at four bytes per pixel, so x = 1, y = 2 starts at byte (2 *
            // 64 + 1) * 4 = 516.
            std::uint8_t* p = &image->rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
            p[0] = v;
            p[1] = v;
            p[2] = static_cast<std::uint8_t>(v + 5);
            p[3] = 255;
        }
    }
    return image;
}

}  // namespace

std::shared_ptr<const Image> GiveawayNoImageIcon() {
    static const std::shared_ptr<const Image> icon = Draw();
    return icon;
}
