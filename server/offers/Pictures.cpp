/*
 * Draws pictures from a name alone and returns them as encoded bytes. The name's hash chooses the
 * colours and the size of the centre mark, shapes are painted over one another on a Canvas, and
 * Canvas::Encode turns the finished pixels into PNG, JPEG or WebP. A GIF takes a shorter path, a
 * fixed byte layout with only the colour filled in. No state outlives a call, so changing the
 * hash, a constant or the drawing order changes the pictures behind names already in use.
 */
#include "server/offers/Pictures.h"

#include <spng.h>
#include <turbojpeg.h>
#include <webp/encode.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace offers {
namespace {

constexpr int kIconSize = 96;
constexpr int kBannerWidth = 320;
constexpr int kBannerHeight = 50;
// Lossy icons as image hosts serve them: small, with no visible artefacts at icon size.
constexpr int kJpegQuality = 88;
constexpr float kWebpQuality = 85;

struct Rgb {
    double r = 0, g = 0, b = 0;  // 0..1
};

// 32-bit FNV-1a; the unsigned multiplication wraps modulo 2^32, which the algorithm expects.
// Unlike std::hash, it gives the same number on every platform.
std::uint32_t Fnv1a(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (char c : text) {
        // Where char is signed, a byte above 127 would otherwise sign-extend and flip the upper 24
        // bits too.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

// `hue` is in degrees and must not be negative; 360 and above wraps round. Hue 210, saturation
// 0.6, value 0.75 gives c = 0.45, h = 3.5 and x = 0.225, so case 3 yields {0, 0.225, 0.45}, and
// adding m = 0.30 makes {0.30, 0.525, 0.75}.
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

// Any hue, but saturation only from 0.55 to 0.84 and a fixed value, so no name comes out grey or
// black.
Rgb NameColour(std::string_view name) {
    std::uint32_t hash = Fnv1a(name);
    return FromHsv(hash % 360, 0.55 + ((hash >> 9) % 30) / 100.0, 0.88);
}

// An RGB image that starts black. Rows run from the top, three bytes a pixel with no padding, so a
// row is width * 3 bytes, the stride the JPEG and WebP encoders are told.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height), pixels_(width * height * 3) {}

    // Does not check bounds: x and y must lie inside the canvas. On a 96 wide canvas, pixel (2, 1)
    // starts at byte (96 + 2) * 3 = 294.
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
                // Measured from the pixel's centre, hence the added half.
                double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                // For radius 30, a distance of 29.5 or less covers fully, 30 covers half and 30.5
                // nothing.
                double cover = std::clamp(radius + 0.5 - d, 0.0, 1.0);
                // Blends with what is already there, so whatever lies beneath must be drawn first.
                if (cover > 0) Set(x, y, Mix(At(x, y), c, cover));
            }
    }

    // x1 and y1 are exclusive, and parts outside the canvas are clipped. Box(56, 14, 236, 22)
    // fills 180x8 pixels.
    void Box(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) Set(x, y, c);
    }

    Rgb At(int x, int y) const {
        const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 3];
        return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
    }

    Result<std::string> Png() const {
        std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
        if (!ctx) return Fail("cannot encode a PNG");
        // Has to be set before encoding, or there is no buffer to fetch afterwards.
        spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
        spng_ihdr ihdr{};
        ihdr.width = static_cast<std::uint32_t>(width_);
        ihdr.height = static_cast<std::uint32_t>(height_);
        ihdr.bit_depth = 8;
        ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
        spng_set_ihdr(ctx.get(), &ihdr);
        // SPNG_FMT_PNG means the pixels already have the layout the header declares, so their
        // length must match it: 96 * 96 * 3 = 27648 bytes for an icon.
        if (int err = spng_encode_image(ctx.get(), pixels_.data(), pixels_.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
            err != 0)
            return Fail(std::string("cannot encode a PNG: ") + spng_strerror(err));
        std::size_t size = 0;
        int err = 0;
        // Fetching the buffer passes its ownership to the caller, to be released with free, apart
        // from the context.
        std::unique_ptr<void, decltype(&std::free)> png(spng_get_png_buffer(ctx.get(), &size, &err), std::free);
        if (!png) return Fail(std::string("cannot encode a PNG: ") + spng_strerror(err));
        return std::string(static_cast<const char*>(png.get()), size);
    }

    Result<std::string> Jpeg() const {
        std::unique_ptr<void, decltype(&tjDestroy)> tj(tjInitCompress(), tjDestroy);
        if (!tj) return Fail("cannot encode a JPEG");
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        // With `jpeg` null, TurboJPEG allocates the output itself, so it must go back through
        // tjFree on both paths.
        if (tjCompress2(tj.get(), pixels_.data(), width_, width_ * 3, height_, TJPF_RGB, &jpeg, &size, TJSAMP_420,
                        kJpegQuality, 0) != 0) {
            tjFree(jpeg);
            return Fail(std::string("cannot encode a JPEG: ") + tjGetErrorStr2(tj.get()));
        }
        std::string out(reinterpret_cast<const char*>(jpeg), size);
        tjFree(jpeg);
        return out;
    }

    Result<std::string> Webp() const {
        std::uint8_t* webp = nullptr;
        const std::size_t size = WebPEncodeRGB(pixels_.data(), width_, height_, width_ * 3, kWebpQuality, &webp);
        // The encoder reports failure only as size 0, with no reason to pass on.
        if (size == 0) return Fail("cannot encode a WebP");
        std::string out(reinterpret_cast<const char*>(webp), size);
        WebPFree(webp);
        return out;
    }

    Result<std::string> Encode(PictureFormat format) const {
        switch (format) {
            case PictureFormat::Jpeg:
                return Jpeg();
            case PictureFormat::Webp:
                return Webp();
            // Paint sends GIF elsewhere before it gets here, so in practice this is PNG.
            default:
                return Png();
        }
    }

    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
};

// Background, disc and mark are painted in that order, each over the last.
Result<std::string> Icon(std::string_view name, PictureFormat format) {
    Rgb colour = NameColour(name);
    std::uint32_t hash = Fnv1a(name);
    Canvas canvas(kIconSize, kIconSize);
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) canvas.Set(x, y, Mix(colour, Scale(colour, 0.62), y / double(kIconSize)));
    Rgb light = Mix(colour, {1, 1, 1}, 0.45);
    canvas.Disc(kIconSize / 2.0, kIconSize / 2.0, 30, light);
    // A mark in the complementary colour tells neighbours of one hue apart.
    Rgb mark = FromHsv((hash % 360) + 180, 0.6, 0.75);
    // 12 to 21, but halving below drops the odd pixel: 21 draws from 38 to 58, 20 pixels wide,
    // just as 20 does.
    int size = 12 + static_cast<int>((hash >> 17) % 10);
    canvas.Box(kIconSize / 2 - size / 2, kIconSize / 2 - size / 2, kIconSize / 2 + size / 2, kIconSize / 2 + size / 2,
               mark);
    return canvas.Encode(format);
}

Result<std::string> Banner(PictureFormat format) {
    Canvas canvas(kBannerWidth, kBannerHeight);
    Rgb left{0.36, 0.18, 1.0}, right{0.10, 0.55, 0.95};
    for (int y = 0; y < kBannerHeight; ++y)
        for (int x = 0; x < kBannerWidth; ++x) canvas.Set(x, y, Mix(left, right, x / double(kBannerWidth)));
    // A coin, then two lines standing for the slogan and a call to action.
    canvas.Disc(26, 25, 17, {1.0, 0.80, 0.20});
    // Must follow the larger disc, which would otherwise hide it.
    canvas.Disc(26, 25, 11, {0.95, 0.66, 0.10});
    canvas.Box(56, 14, 236, 22, {1, 1, 1});
    canvas.Box(56, 29, 176, 35, {0.85, 0.88, 1.0});
    canvas.Box(252, 13, 308, 37, {1.0, 0.80, 0.20});
    return canvas.Encode(format);
}

}  // namespace

// Compares plain byte ranges, so the locale has no say and bytes of non-ASCII letters fail.
bool IsPictureName(std::string_view name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// Matches exactly: "PNG" and "jpeg" give no format.
std::optional<PictureFormat> PictureFormatOf(std::string_view extension) {
    if (extension == "png") return PictureFormat::Png;
    if (extension == "jpg") return PictureFormat::Jpeg;
    if (extension == "webp") return PictureFormat::Webp;
    if (extension == "gif") return PictureFormat::Gif;
    return std::nullopt;
}

std::string_view ContentTypeOf(PictureFormat format) {
    switch (format) {
        case PictureFormat::Jpeg:
            return "image/jpeg";
        case PictureFormat::Webp:
            return "image/webp";
        case PictureFormat::Gif:
            return "image/gif";
        // With no default label, compilers can warn when a new format is not handled here.
        case PictureFormat::Png:
            break;
    }
    return "image/png";
}

// GIF is decided before the name, so "banner" as a GIF is one pixel in that name's colour, not the
// banner. The name is not checked here; IsPictureName is a separate call.
Result<std::string> Paint(std::string_view name, PictureFormat format) {
    if (format == PictureFormat::Gif) return PaintGif(name);
    return name == "banner" ? Banner(format) : Icon(name, format);
}

Result<std::string> PaintPng(std::string_view name) {
    return Paint(name, PictureFormat::Png);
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
    // The length is passed because the data holds zero bytes, at which a plain C string would end.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

}  // namespace offers
