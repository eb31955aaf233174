/*
 * Paints a 64 by 64 RGBA tile pixel by pixel on the first request and returns the same shared
 * image from then on.
 */
#include "store/NoListingIcon.h"

#include <cstdint>

namespace {

constexpr int kSize = 64;

// A light tile with a darker gift-box outline: "a picture goes here".
std::shared_ptr<const Image> Draw() {
    auto image = std::make_shared<Image>();
    image->width = image->height = kSize;
    image->rgba.resize(static_cast<std::size_t>(kSize * kSize * 4));
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool box = x >= 14 && x < 50 && y >= 22 && y < 52;
            // The outline is three pixels thick inside the box, which spans x 14 to 49 and y 22 to
            // 51. The last two terms add a vertical band at x 30 to 33 and a horizontal one at y
            // 33 to 35.
            const bool edge =
                box && (x < 17 || x >= 47 || y < 25 || y >= 49 || (x >= 30 && x < 34) || (y >= 33 && y < 36));
            const std::uint8_t v = edge ? 150 : 228;
            std::uint8_t* p = &image->rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
            p[0] = v;
            p[1] = v;
            p[2] = static_cast<std::uint8_t>(v + (edge ? 10 : 5));
            p[3] = 255;
        }
    }
    return image;
}

}  // namespace

std::shared_ptr<const Image> NoListingIcon() {
    static const std::shared_ptr<const Image> icon = Draw();
    return icon;
}
