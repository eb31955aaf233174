/*
 * Checks that the buffer covers the picture, puts its rows top first if needed and passes them to
 * the stb encoder, reporting failures as error values that name the path.
 */
#include "platform/desktop/PngWriter.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fmt/format.h>
#include <stb/stb_image_write.h>

namespace PngWriter {

Result<void> Write(const std::string& path, int width, int height, int channels,
                   std::span<const std::uint8_t> pixels, bool bottomUp) {
    if (width <= 0 || height <= 0 || channels < 1 || channels > 4)
        return Fail(fmt::format("cannot write {}: bad picture size {}x{}x{}", path, width, height, channels));
    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    // A longer buffer is accepted and its tail ignored.
    if (pixels.size() < stride * static_cast<std::size_t>(height))
        return Fail(fmt::format("cannot write {}: {} bytes for a {}x{} picture", path, pixels.size(), width, height));

    const std::uint8_t* first = pixels.data();
    std::vector<std::uint8_t> flipped;
    if (bottomUp) {
        flipped.resize(stride * static_cast<std::size_t>(height));
        // Row y comes from row height - 1 - y, so of 3 rows the first is taken from the last.
        for (int y = 0; y < height; ++y)
            std::memcpy(flipped.data() + stride * static_cast<std::size_t>(y),
                        pixels.data() + stride * static_cast<std::size_t>(height - 1 - y), stride);
        first = flipped.data();
    }
    // Cleared so that an older error is not blamed; an encoder failure that sets no errno gets the
    // general message.
    errno = 0;
    if (stbi_write_png(path.c_str(), width, height, channels, first, static_cast<int>(stride)) == 0) {
        const int err = errno;
        return Fail(fmt::format("cannot write {}: {}", path, err ? std::strerror(err) : "PNG encoder failed"));
    }
    return {};
}

}  // namespace PngWriter
