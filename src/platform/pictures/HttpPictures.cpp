#include "platform/pictures/HttpPictures.h"

#include <fmt/format.h>

#define STB_IMAGE_IMPLEMENTATION
// No JPEG: this version of the library's JPEG reader writes past a table on
// crafted input (found by our fuzz target), and pictures come from any server.
#define STBI_ONLY_PNG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
// stb's own side limit stays above ours: a header it refuses would only be
// "not a picture", while ours says the picture is too large, before any decoding.
#define STBI_MAX_DIMENSIONS (1 << 24)
#include <stb/stb_image.h>

namespace {

// The decoder sizes its buffer for a PNG's compressed data from each chunk's
// declared length before reading it: a few bytes claiming a gigabyte would
// allocate that much. Every chunk must fit in what actually arrived, also a
// last one cut off after its length and type (the decoder reads those eight
// bytes and trusts the length).
bool PngChunksFit(std::string_view bytes) {
    constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.starts_with(kSignature)) return true;  // not a PNG: nothing to check here
    std::size_t pos = kSignature.size();
    while (bytes.size() - pos >= 8) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + pos);
        const std::size_t length =
            (std::size_t{p[0]} << 24) | (std::size_t{p[1]} << 16) | (std::size_t{p[2]} << 8) | p[3];
        if (bytes.size() - pos < 12 || length > bytes.size() - pos - 12) return false;
        if (std::string_view(bytes.data() + pos + 4, 4) == "IEND") break;
        pos += 12 + length;
    }
    return true;
}

}  // namespace

Pictures::RequestId HttpPictures::Download(const std::string& url, Completion done) {
    const RequestId id = ++lastId_;
    const Http::RequestId exchange =
        http_.Start(HttpRequest{HttpMethod::Get, url}, [this, id, done = std::move(done)](HttpResponse response) {
            inFlight_.erase(id);
            if (response.networkFailure) return done(Fail("picture download failed: " + response.error));
            if (response.status < 200 || response.status > 299)
                return done(Fail(fmt::format("picture download failed: HTTP {}", response.status)));
            done(Decode(response.body));
        });
    inFlight_[id] = exchange;
    return id;
}

void HttpPictures::Cancel(RequestId id) {
    auto it = inFlight_.find(id);
    if (it == inFlight_.end()) return;
    http_.Cancel(it->second);
    inFlight_.erase(it);
}

Result<std::shared_ptr<const Image>> HttpPictures::Decode(std::string_view bytes) {
    if (bytes.empty()) return Fail("not a picture: empty body");
    if (bytes.size() > kMaxBytes) return Fail(fmt::format("picture too large: {} bytes", bytes.size()));
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The header first: an oversized picture is refused before any pixel is allocated.
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) return Fail("not a picture");
    if (!PngChunksFit(bytes)) return Fail("not a picture: a PNG chunk is longer than the body");
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return Fail(fmt::format("picture too large: {}x{} pixels", w, h));
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels) return Fail(fmt::format("not a picture: {}", stbi_failure_reason()));
    auto image = std::make_shared<Image>();
    image->width = w;
    image->height = h;
    image->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return std::shared_ptr<const Image>(std::move(image));
}
