// Prints "WIDTH HEIGHT DISTINCT_COLOURS" of a PNG, for the window test scripts.
// Exit status 1 when the file cannot be read as a picture.

#include <cstdint>
#include <cstdio>
#include <unordered_set>

#include <stb/stb_image.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
        return 2;
    }
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(argv[1], &width, &height, &channels, 4);
    if (!pixels) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[1], stbi_failure_reason());
        return 1;
    }
    std::unordered_set<std::uint32_t> colours;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = pixels + i * 4;
        colours.insert(static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
                       static_cast<std::uint32_t>(p[2]) << 8 | p[3]);
    }
    stbi_image_free(pixels);
    std::printf("%d %d %zu\n", width, height, colours.size());
    return 0;
}
