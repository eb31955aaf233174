/*
 * Decode checks the encoded size, lets Sniff pick the format from the leading bytes and hands over
 * to one decoder per format. The three decoders follow the same order: read the header, refuse
 * empty or oversized dimensions, allocate the pixels, then decode straight into them. Failures
 * come back as values whose text starts with "not a picture" or "picture too large". No state is
 * kept between calls, as each decoder creates what it needs and releases it on return.
 */
#include "platform/pictures/PictureDecoder.h"

#include <fmt/format.h>
#include <spng.h>
#include <turbojpeg.h>
#include <webp/decode.h>

#include <cstdint>

namespace {

using Decoded = Result<std::shared_ptr<const Image>>;

// libspng keeps ancillary chunks (text, colour profiles) in memory: an icon
// needs none of any size, and a body claiming more must not be buffered.
constexpr std::size_t kMaxChunkBytes = 1u * 1024 * 1024;
constexpr std::size_t kMaxChunkCacheBytes = 2u * 1024 * 1024;

// A side of exactly kMaxSide passes. The parameters are wider than int so that unsigned 32-bit PNG
// sizes arrive without wrapping to negative.
bool SideTooLarge(long long width, long long height) {
    return width > PictureDecoder::kMaxSide || height > PictureDecoder::kMaxSide;
}

Failure TooLarge(long long width, long long height) {
    return Fail(fmt::format("picture too large: {}x{} pixels", width, height));
}

// Call this only after SideTooLarge has passed: the buffer takes 4 bytes a pixel, so 4096x4096
// already needs 64 MiB. Both factors are widened before multiplying, so the product is not
// computed in int.
std::shared_ptr<Image> Allocate(int width, int height) {
    auto image = std::make_shared<Image>();
    image->width = width;
    image->height = height;
    image->rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return image;
}

// The caller must make sure that at + 4 bytes exist. The bytes 00 00 20 00 give 0x2000, which is
// 8192. Reading through unsigned char keeps bytes from 0x80 up from being sign-extended.
std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

Decoded DecodePng(std::string_view bytes) {
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(0), spng_ctx_free);
    if (!ctx) return Fail("not a picture: no PNG decoder");
    // The limits have to be set before the header is read, because spng_get_ihdr is the call that
    // applies the image limits and reports a breach as SPNG_EUSER_WIDTH or SPNG_EUSER_HEIGHT.
    spng_set_image_limits(ctx.get(), PictureDecoder::kMaxSide, PictureDecoder::kMaxSide);
    spng_set_chunk_limits(ctx.get(), kMaxChunkBytes, kMaxChunkCacheBytes);
    spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
    spng_ihdr ihdr{};
    if (int err = spng_get_ihdr(ctx.get(), &ihdr); err != 0) {
        // The header's own numbers say by how much (they follow the signature,
        // the chunk length and "IHDR").
        if ((err == SPNG_EUSER_WIDTH || err == SPNG_EUSER_HEIGHT) && bytes.size() >= 24)
            return TooLarge(BigEndian32(bytes, 16), BigEndian32(bytes, 20));
        return Fail(fmt::format("not a picture: PNG {}", spng_strerror(err)));
    }
    if (ihdr.width == 0 || ihdr.height == 0) return Fail("not a picture: PNG without pixels");
    if (SideTooLarge(ihdr.width, ihdr.height)) return TooLarge(ihdr.width, ihdr.height);
    // 8-bit RGBA is already the layout we want: no conversion pass.
    const int format =
        ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA && ihdr.bit_depth == 8 ? SPNG_FMT_PNG : SPNG_FMT_RGBA8;
    std::size_t size = 0;
    if (int err = spng_decoded_image_size(ctx.get(), format, &size); err != 0)
        return Fail(fmt::format("not a picture: PNG {}", spng_strerror(err)));
    auto image = Allocate(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height));
    // The library's size and ours must agree exactly, since the decode below writes size bytes
    // into a buffer that was sized from the header.
    if (size != image->rgba.size()) return Fail("not a picture: PNG size mismatch");
    // SPNG_DECODE_TRNS applies a tRNS chunk, so a palette or RGB picture with transparency gets
    // its alpha values.
    if (int err = spng_decode_image(ctx.get(), image->rgba.data(), size, format, SPNG_DECODE_TRNS); err != 0)
        return Fail(fmt::format("not a picture: PNG {}", spng_strerror(err)));
    return std::shared_ptr<const Image>(std::move(image));
}

Decoded DecodeJpeg(std::string_view bytes) {
    // A TurboJPEG handle is a plain void pointer, hence the unique_ptr to void with tjDestroy as
    // its deleter. It frees the handle on each of the early returns.
    std::unique_ptr<void, decltype(&tjDestroy)> tj(tjInitDecompress(), tjDestroy);
    if (!tj) return Fail("not a picture: no JPEG decoder");
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(tj.get(), data, size, &width, &height, &subsampling, &colourspace) != 0)
        return Fail(fmt::format("not a picture: JPEG {}", tjGetErrorStr2(tj.get())));
    if (width <= 0 || height <= 0) return Fail("not a picture: JPEG without pixels");
    if (SideTooLarge(width, height)) return TooLarge(width, height);
    auto image = Allocate(width, height);
    // A warning (data cut short, a corrupt segment) stops the decode: half a
    // picture is not shown. The scan limit keeps a crafted progressive file
    // from spinning through thousands of scans.
    if (tjDecompress2(tj.get(), data, size, image->rgba.data(), width, 0, height, TJPF_RGBA,
                      TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0)
        return Fail(fmt::format("not a picture: JPEG {}", tjGetErrorStr2(tj.get())));
    return std::shared_ptr<const Image>(std::move(image));
}

Decoded DecodeWebp(std::string_view bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    WebPBitstreamFeatures features{};
    if (WebPGetFeatures(data, bytes.size(), &features) != VP8_STATUS_OK) return Fail("not a picture: WebP header");
    if (features.width <= 0 || features.height <= 0) return Fail("not a picture: WebP without pixels");
    if (SideTooLarge(features.width, features.height)) return TooLarge(features.width, features.height);
    // WebPDecodeRGBAInto reads still pictures only, so an animation is refused here with a reason
    // of its own.
    if (features.has_animation) return Fail("not a picture: animated WebP");
    auto image = Allocate(features.width, features.height);
    // The stride is the row length in bytes, 4 per pixel without padding, which matches the buffer
    // from Allocate.
    if (!WebPDecodeRGBAInto(data, bytes.size(), image->rgba.data(), image->rgba.size(), features.width * 4))
        return Fail("not a picture: WebP data");
    return std::shared_ptr<const Image>(std::move(image));
}

}  // namespace

// GIF and BMP are recognised only so that Decode can name them in its failure. A WebP file has
// "RIFF" at 0, a length at 4 and "WEBP" at 8, hence the 12 bytes; other RIFF files stay Unknown.
PictureDecoder::Format PictureDecoder::Sniff(std::string_view bytes) {
    if (bytes.starts_with(std::string_view("\x89PNG\r\n\x1a\n", 8))) return Format::Png;
    if (bytes.starts_with("\xff\xd8\xff")) return Format::Jpeg;
    if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") return Format::Webp;
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return Format::Gif;
    if (bytes.starts_with("BM")) return Format::Bmp;
    return Format::Unknown;
}

Result<std::shared_ptr<const Image>> PictureDecoder::Decode(std::string_view bytes) {
    if (bytes.empty()) return Fail("not a picture: empty body");
    // Checked before any decoder sees the data; exactly kMaxBytes is still accepted.
    if (bytes.size() > kMaxBytes) return Fail(fmt::format("picture too large: {} bytes", bytes.size()));
    switch (Sniff(bytes)) {
        case Format::Png:
            return DecodePng(bytes);
        case Format::Jpeg:
            return DecodeJpeg(bytes);
        case Format::Webp:
            return DecodeWebp(bytes);
        case Format::Gif:
            return Fail("not a picture: GIF is not read");
        case Format::Bmp:
            return Fail("not a picture: BMP is not read");
        case Format::Unknown:
            break;
    }
    return Fail("not a picture: unknown format");
}
