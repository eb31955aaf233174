/*
 * Turns RGBA pixel buffers into PNG, JPEG and WebP bytes in memory, and generates the pixel
 * buffers to encode. The encoders share no state: one call sets up its library, compresses, copies
 * the result into a std::string and releases the library's memory. The pixels must hold width *
 * height * 4 bytes, since most of the encoders pass no buffer length to the library. The
 * generators use nothing but their arguments, so equal arguments give equal pixels.
 */
#include "support/PictureEncoding.h"

#include <spng.h>
#include <turbojpeg.h>
#include <webp/encode.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace testpictures {

std::string EncodePng(int width, int height, const Pixels& rgba) {
    // The unique_ptr frees the context on the early returns as well.
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(width);
    ihdr.height = static_cast<std::uint32_t>(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(ctx.get(), &ihdr);
    // SPNG_FMT_PNG says the pixels are already laid out as the header describes, 8-bit RGBA, so
    // the header must be set first. FINALIZE also writes the closing chunk, without which the PNG
    // would be incomplete.
    if (spng_encode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0) return {};
    std::size_t size = 0;
    int error = 0;
    // Taking the buffer passes its ownership from the context to the caller, hence the free after
    // the copy.
    void* png = spng_get_png_buffer(ctx.get(), &size, &error);
    if (!png) return {};
    std::string out(static_cast<const char*>(png), size);
    std::free(png);
    return out;
}

std::string EncodeJpeg(int width, int height, const Pixels& rgba) {
    std::unique_ptr<void, decltype(&tjDestroy)> tj(tjInitCompress(), tjDestroy);
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // The 0 after the width is the row pitch and means tightly packed rows. With jpeg null, the
    // library allocates the output itself, which is why tjFree releases it. Alpha is dropped, as
    // JPEG has none.
    if (tjCompress2(tj.get(), rgba.data(), width, 0, height, TJPF_RGBA, &jpeg, &size, TJSAMP_444, 100,
                    TJFLAG_ACCURATEDCT) != 0)
        return {};
    std::string out(reinterpret_cast<const char*>(jpeg), size);
    tjFree(jpeg);
    return out;
}

std::string EncodeJpegLossy(int width, int height, const Pixels& rgba, int quality) {
    std::unique_ptr<void, decltype(&tjDestroy)> tj(tjInitCompress(), tjDestroy);
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (tjCompress2(tj.get(), rgba.data(), width, 0, height, TJPF_RGBA, &jpeg, &size, TJSAMP_420, quality, 0) != 0)
        return {};
    std::string out(reinterpret_cast<const char*>(jpeg), size);
    tjFree(jpeg);
    return out;
}

std::string EncodeWebpLossy(int width, int height, const Pixels& rgba, float quality) {
    std::uint8_t* webp = nullptr;
    // The stride is in bytes, four to a pixel. Unlike the JPEG encoders, this one keeps the alpha
    // channel.
    const std::size_t size = WebPEncodeRGBA(rgba.data(), width, height, width * 4, quality, &webp);
    std::string out(reinterpret_cast<const char*>(webp), size);
    WebPFree(webp);
    return out;
}

std::string EncodeWebp(int width, int height, const Pixels& rgba) {
    WebPConfig config;
    if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, 6)) return {};
    config.exact = 1;  // keeps the colour of fully transparent pixels too
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) return {};
    // Keeps the imported pixels as ARGB; the YUV form would lose colour before the lossless
    // encoder saw it.
    picture.use_argb = 1;
    picture.width = width;
    picture.height = height;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    std::string out;
    if (WebPPictureImportRGBA(&picture, rgba.data(), width * 4) && WebPEncode(&config, &picture))
        out.assign(reinterpret_cast<const char*>(writer.mem), writer.size);
    // The picture and the writer own separate memory, so both are released, whether or not
    // encoding succeeded. The bytes must be copied out before the writer is cleared.
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&writer);
    return out;
}

Pixels Noise(int width, int height, std::uint32_t seed) {
    Pixels rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::uint32_t x = seed;
    for (auto& b : rgba) {
        // A linear congruential step that relies on unsigned wraparound at 32 bits. Its low bits
        // repeat quickly, so the byte comes from bits 16 to 23: seed 12345 gives 220 first.
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    return rgba;
}

Pixels Gradient(int width, int height) {
    Pixels rgba;
    rgba.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Red rises from left to right and green falls from top to bottom: a width of 4 gives
            // reds 40, 80, 120, 160, and a height of 4 gives greens 200, 170, 140, 110.
            rgba.push_back(static_cast<std::uint8_t>(40 + 160 * x / std::max(width, 1)));
            rgba.push_back(static_cast<std::uint8_t>(200 - 120 * y / std::max(height, 1)));
            rgba.push_back(120);
            rgba.push_back(255);
        }
    return rgba;
}

Pixels IconLike(int side, std::uint32_t seed) {
    Pixels rgba;
    rgba.reserve(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4);
    const double c = side / 2.0, radius = side * 0.32, square = side * 0.12;
    // The seed changes only the background's red and blue. Seed 1 gives 47, so red is 30 + 23 = 53
    // and blue 90 + 15 = 105.
    const int hue = static_cast<int>(seed * 47 % 200);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Measures from the pixel's centre, so the shapes are symmetric: with side 100,
            // columns 49 and 50 lie at -0.5 and +0.5. The square is tested after the disc and so
            // is painted over it.
            const double dx = x + 0.5 - c, dy = y + 0.5 - c;
            int r = 30 + hue / 2, g = 200 - 150 * y / side, b = 90 + hue / 3;
            if (dx * dx + dy * dy < radius * radius) r = g = b = 235;
            if (std::abs(dx) < square && std::abs(dy) < square) r = 220, g = 60, b = 40;
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                     static_cast<std::uint8_t>(b), 255});
        }
    return rgba;
}

}  // namespace testpictures
