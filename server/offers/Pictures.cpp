#include "server/offers/Pictures.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace offers {
namespace {

constexpr int kIconSize = 96;
constexpr int kBannerWidth = 320;
constexpr int kBannerHeight = 50;

struct Rgb {
    double r = 0, g = 0, b = 0;  // 0..1
};

std::uint32_t Fnv1a(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

Rgb FromHsv(double hue, double saturation, double value) {
    double c = value * saturation;
    double h = std::fmod(hue, 360.0) / 60.0;
    double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    Rgb rgb;
    switch (static_cast<int>(h)) {
        case 0:
            rgb = {c, x, 0};
            break;
        case 1:
            rgb = {x, c, 0};
            break;
        case 2:
            rgb = {0, c, x};
            break;
        case 3:
            rgb = {0, x, c};
            break;
        case 4:
            rgb = {x, 0, c};
            break;
        default:
            rgb = {c, 0, x};
            break;
    }
    double m = value - c;
    return {rgb.r + m, rgb.g + m, rgb.b + m};
}

Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(Rgb a, double f) {
    return {a.r * f, a.g * f, a.b * f};
}

std::uint8_t Byte(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

Rgb NameColour(std::string_view name) {
    std::uint32_t hash = Fnv1a(name);
    return FromHsv(hash % 360, 0.55 + ((hash >> 9) % 30) / 100.0, 0.88);
}

class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height), pixels_(width * height * 3) {}

    void Set(int x, int y, Rgb c) {
        std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 3];
        p[0] = Byte(c.r);
        p[1] = Byte(c.g);
        p[2] = Byte(c.b);
    }

    // A filled circle, its edge softened over one pixel.
    void Disc(double cx, double cy, double radius, Rgb c) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                double cover = std::clamp(radius + 0.5 - d, 0.0, 1.0);
                if (cover > 0) Set(x, y, Mix(At(x, y), c, cover));
            }
    }

    void Box(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) Set(x, y, c);
    }

    Rgb At(int x, int y) const {
        const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 3];
        return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
    }

    Result<std::string> Png() const {
        std::string out;
        auto append = [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        };
        if (stbi_write_png_to_func(append, &out, width_, height_, 3, pixels_.data(), width_ * 3) == 0)
            return Fail("cannot encode a picture");
        return out;
    }

    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
};

Result<std::string> Icon(std::string_view name) {
    Rgb colour = NameColour(name);
    std::uint32_t hash = Fnv1a(name);
    Canvas canvas(kIconSize, kIconSize);
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) canvas.Set(x, y, Mix(colour, Scale(colour, 0.62), y / double(kIconSize)));
    Rgb light = Mix(colour, {1, 1, 1}, 0.45);
    canvas.Disc(kIconSize / 2.0, kIconSize / 2.0, 30, light);
    // A mark in the complementary colour tells neighbours of one hue apart.
    Rgb mark = FromHsv((hash % 360) + 180, 0.6, 0.75);
    int size = 12 + static_cast<int>((hash >> 17) % 10);
    canvas.Box(kIconSize / 2 - size / 2, kIconSize / 2 - size / 2, kIconSize / 2 + size / 2, kIconSize / 2 + size / 2,
               mark);
    return canvas.Png();
}

Result<std::string> Banner() {
    Canvas canvas(kBannerWidth, kBannerHeight);
    Rgb left{0.36, 0.18, 1.0}, right{0.10, 0.55, 0.95};
    for (int y = 0; y < kBannerHeight; ++y)
        for (int x = 0; x < kBannerWidth; ++x) canvas.Set(x, y, Mix(left, right, x / double(kBannerWidth)));
    // A coin, then two lines standing for the slogan and a call to action.
    canvas.Disc(26, 25, 17, {1.0, 0.80, 0.20});
    canvas.Disc(26, 25, 11, {0.95, 0.66, 0.10});
    canvas.Box(56, 14, 236, 22, {1, 1, 1});
    canvas.Box(56, 29, 176, 35, {0.85, 0.88, 1.0});
    canvas.Box(252, 13, 308, 37, {1.0, 0.80, 0.20});
    return canvas.Png();
}

}  // namespace

bool IsPictureName(std::string_view name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

Result<std::string> PaintPng(std::string_view name) {
    return name == "banner" ? Banner() : Icon(name);
}

std::string PaintGif(std::string_view name) {
    Rgb colour = NameColour(name);
    // GIF89a, 1x1, a two-colour table, one image whose LZW data is
    // clear code, index 0, end code (minimum code size 2).
    const std::uint8_t bytes[] = {
        'G',
        'I',
        'F',
        '8',
        '9',
        'a',
        1,
        0,
        1,
        0,
        0x80,
        0,
        0,
        Byte(colour.r),
        Byte(colour.g),
        Byte(colour.b),
        0,
        0,
        0,
        0x2C,
        0,
        0,
        0,
        0,
        1,
        0,
        1,
        0,
        0,
        2,
        2,
        0x44,
        0x01,
        0,
        0x3B,
    };
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

}  // namespace offers
