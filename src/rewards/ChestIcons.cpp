/*
 * Paints a chest icon into an RGBA buffer from plain rectangles, in colours chosen by the exact
 * chest type. MakeChestIcon looks up the palette, starts from a transparent square and draws
 * through Canvas. Nothing is blended: a later fill replaces what lies under it, so the order of
 * the calls is part of the picture. Row 0 is the top of the icon.
 */
#include "rewards/ChestIcons.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace {

constexpr int kSize = kChestIconSize;

struct Rgb {
    float r, g, b;
};

struct Palette {
    Rgb body;  // the kind's colour
    Rgb trim;  // straps and rim
    Rgb lock;
};

std::optional<Palette> PaletteOf(std::string_view chestType) {
    // Wood gets iron fittings; the metal chests are trimmed in a darker shade of themselves.
    struct Kind {
        std::string_view type;
        Palette palette;
    };
    static constexpr std::array kKinds{
        Kind{"WoodChest", {{0.58f, 0.37f, 0.18f}, {0.42f, 0.44f, 0.47f}, {0.96f, 0.78f, 0.25f}}},
        Kind{"IronChest", {{0.52f, 0.55f, 0.59f}, {0.30f, 0.32f, 0.35f}, {0.96f, 0.78f, 0.25f}}},
        Kind{"BronzeChest", {{0.80f, 0.50f, 0.20f}, {0.55f, 0.32f, 0.12f}, {0.96f, 0.84f, 0.55f}}},
        Kind{"SilverChest", {{0.80f, 0.82f, 0.86f}, {0.55f, 0.58f, 0.63f}, {0.96f, 0.78f, 0.25f}}},
        Kind{"GoldChest", {{0.98f, 0.78f, 0.20f}, {0.78f, 0.55f, 0.08f}, {0.99f, 0.95f, 0.75f}}},
    };
    for (const Kind& k : kKinds)
        if (k.type == chestType) return k.palette;
    return std::nullopt;
}

// A factor below 1 darkens and one above 1 lightens. The clamp keeps channels within the 0 to 1
// that Set can turn into a byte: gold's red, 0.98 * 1.25 = 1.225, becomes 1.
Rgb Shade(Rgb c, float factor) {
    return {std::clamp(c.r * factor, 0.0f, 1.0f), std::clamp(c.g * factor, 0.0f, 1.0f),
            std::clamp(c.b * factor, 0.0f, 1.0f)};
}

class Canvas {
public:
    explicit Canvas(Image& image) : image_(image) {}
    void Fill(int x0, int y0, int x1, int y1, Rgb c) {  // inclusive bounds
        for (int y = std::max(y0, 0); y <= std::min(y1, kSize - 1); ++y)
            for (int x = std::max(x0, 0); x <= std::min(x1, kSize - 1); ++x) Set(x, y, c);
    }
    // Unlike Fill, this does not clip, so x and y must lie within 0 to kSize - 1.
    void Clear(int x, int y) {
        std::uint8_t* p = Pixel(x, y);
        p[0] = p[1] = p[2] = p[3] = 0;
    }

private:
    // Rows follow one another at four bytes a pixel: (6, 12) starts at byte (12 * 64 + 6) * 4 =
    // 3096.
    std::uint8_t* Pixel(int x, int y) { return &image_.rgba[static_cast<std::size_t>((y * kSize + x) * 4)]; }
    void Set(int x, int y, Rgb c) {
        std::uint8_t* p = Pixel(x, y);
        // Adding 0.5 rounds to the nearest value where the cast alone would cut off: 0.58 * 255 =
        // 147.9 gives 148, not 147.
        p[0] = static_cast<std::uint8_t>(c.r * 255 + 0.5f);
        p[1] = static_cast<std::uint8_t>(c.g * 255 + 0.5f);
        p[2] = static_cast<std::uint8_t>(c.b * 255 + 0.5f);
        p[3] = 255;
    }
    Image& image_;
};

}  // namespace

std::shared_ptr<const Image> MakeChestIcon(std::string_view chestType) {
    const std::optional<Palette> palette = PaletteOf(chestType);
    if (!palette) return nullptr;
    auto image = std::make_shared<Image>();
    image->width = kSize;
    image->height = kSize;
    image->rgba.assign(static_cast<std::size_t>(kSize * kSize * 4), 0);  // transparent
    Canvas c(*image);
    const Palette& p = *palette;
    const Rgb outline = Shade(p.trim, 0.55f);

    // Silhouette: a lid with rounded top corners over a box, outlined.
    c.Fill(6, 12, 57, 55, outline);
    // Lid, rim and box together fill columns 8 to 55 and rows 14 to 53, two pixels inside the
    // outline on every side, which leaves it visible as a border.
    c.Fill(8, 14, 55, 29, p.body);                               // lid
    c.Fill(8, 14, 55, 16, Shade(p.body, 1.25f));                 // light on the lid's top
    c.Fill(8, 33, 55, 53, p.body);                               // box
    c.Fill(8, 48, 55, 53, Shade(p.body, 0.80f));                 // shadow at the foot
    c.Fill(8, 30, 55, 32, p.trim);                               // rim between lid and box
    for (int x0 : {14, 44}) c.Fill(x0, 14, x0 + 5, 53, p.trim);  // straps
    for (int x0 : {15, 45}) c.Fill(x0, 14, x0 + 3, 15, Shade(p.trim, 1.3f));
    // Cuts three pixels from each top corner. This has to follow the outline's fill, which would
    // otherwise paint them again.
    for (auto [x, y] : {std::pair{6, 12}, {7, 12}, {6, 13}, {57, 12}, {56, 12}, {57, 13}}) c.Clear(x, y);

    // Lock plate with a keyhole across the rim.
    c.Fill(27, 25, 36, 39, outline);
    c.Fill(28, 26, 35, 38, p.lock);
    c.Fill(28, 26, 35, 27, Shade(p.lock, 1.15f));
    c.Fill(31, 30, 32, 35, outline);
    return image;
}
