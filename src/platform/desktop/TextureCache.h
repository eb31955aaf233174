#pragma once
// OpenGL textures for the pictures on screen, one per Image. The cache keeps
// only weak references: a texture whose Image nobody holds any more is
// deleted at the next sweep (when the engine asks for unused assets to be
// released), or replaced if another Image is later allocated at its address.
// Uploads are spread: a frame uploads at most kUploadBytesPerFrame of pixels
// (always one picture at least), so a page whose thirty icons arrive at once
// shows them over two or three frames instead of stretching one.

#include <cstdint>
#include <memory>
#include <unordered_map>

struct Image;
class Log;

class TextureCache {
public:
    static constexpr std::size_t kUploadBytesPerFrame = 4u * 1024 * 1024;

    explicit TextureCache(Log& log) : log_(log) {}
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    // Needs the GL context that made the textures to be current.
    ~TextureCache();

    // The GL texture name for the image, uploaded on first use; 0 when the
    // image is empty or malformed, or waits for a later frame's upload (the
    // caller draws the tint instead).
    unsigned Get(const std::shared_ptr<const Image>& image);

    // Starts a frame's upload budget.
    void BeginFrame() { uploadedThisFrame_ = 0; }

    // Deletes the textures of images that expired. Cheap when the generation
    // is the one already swept.
    void Sweep(std::uint64_t releaseGeneration);

    // Deletes every texture.
    void Clear();

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const Image> image;
        unsigned texture = 0;  // 0: the image could not be used
    };
    static unsigned Upload(const Image& image);
    static void Delete(Entry& entry);

    Log& log_;
    std::unordered_map<const Image*, Entry> entries_;
    std::uint64_t sweptGeneration_ = 0;
    std::size_t uploadedThisFrame_ = 0;
};
