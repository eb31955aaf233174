/*
 * Paints a small square picture in code the first time it is asked for and gives the same shared
 * image to every caller.
 */
#include "admin/ProviderPlaceholder.h"

#include <cstdint>

namespace {

constexpr int kSize = 48;

// A light tile with a grey ring: "a logo goes here".
std::shared_ptr<const Image> Draw() {
    auto image = std::make_shared<Image>();
    image->width = image->height = kSize;
    // Four bytes a pixel, row after row: 48 * 48 * 4 = 9216 bytes.
    image->rgba.resize(static_cast<std::size_t>(kSize * kSize * 4));
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int dx = x - kSize / 2, dy = y - kSize / 2;
            const int d2 = dx * dx + dy * dy;
            // Squared distances spare the square root: 12 pixels right of the centre gives 144,
            // between 100 and 196, so it lies on the ring.
            const bool ring = d2 <= 14 * 14 && d2 >= 10 * 10;
            const std::uint8_t shade = ring ? 150 : 228;
            std::uint8_t* p = &image->rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
            p[0] = p[1] = shade;
            p[2] = static_cast<std::uint8_t>(shade + 5);
            p[3] = 255;
        }
    }
    return image;
}

}  // namespace

std::shared_ptr<const Image> ProviderPlaceholder() {
    // A local static is initialised once, even with several threads calling.
    static const std::shared_ptr<const Image> tile = Draw();
    return tile;
}
