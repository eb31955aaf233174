#include "offers/NoImageIcon.h"

#include <cstdint>

namespace {

constexpr int kSize = kNoImageIconSize;

struct Rgb {
    std::uint8_t r, g, b;
};

// A light tile with a sun and a hill in a darker grey: "a picture goes here".
std::shared_ptr<const Image> Draw() {
    auto image = std::make_shared<Image>();
    image->width = image->height = kSize;
    image->rgba.resize(static_cast<std::size_t>(kSize * kSize * 4));
    constexpr Rgb kTile{228, 228, 233}, kInk{150, 150, 160};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int dx = x - 42, dy = y - 20;
            const bool sun = dx * dx + dy * dy <= 36;
            // A hill rising from the lower left, its top near the middle.
            const int hill = 40 + (x - 26) * (x - 26) / 24;
            const bool ink = sun || (y >= hill && y < kSize - 8 && x >= 8 && x < kSize - 8);
            const Rgb c = ink ? kInk : kTile;
            std::uint8_t* p = &image->rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
        }
    }
    return image;
}

}  // namespace

std::shared_ptr<const Image> NoImageIcon() {
    static const std::shared_ptr<const Image> icon = Draw();
    return icon;
}
