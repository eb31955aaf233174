/*
 * Turns images into OpenGL textures on demand and remembers them by image address. Get is the way
 * in: it looks up the entry, checks that it still belongs to the same image, and otherwise uploads
 * within the frame's byte budget. Sweep and Clear drop entries, deleting the texture first.
 * Uploading and deleting both need the GL context to be current.
 */
#include "platform/desktop/TextureCache.h"

#include <SDL_opengl.h>
#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/ui/Widget.h"

TextureCache::~TextureCache() { Clear(); }

void TextureCache::Clear() {
    for (auto& [key, entry] : entries_) Delete(entry);
    entries_.clear();
}

unsigned TextureCache::Get(const std::shared_ptr<const Image>& image) {
    if (!image) return 0;
    auto it = entries_.find(image.get());
    if (it != entries_.end()) {
        // Same address, same owner block: the very image we uploaded.
        const Entry& e = it->second;
        if (!e.image.owner_before(image) && !image.owner_before(e.image)) return e.texture;
        Delete(it->second);
        entries_.erase(it);
    }
    // Four bytes per pixel: a 256x256 picture needs 262144 bytes, so sixteen of them fill one
    // frame's 4 MiB and a seventeenth waits.
    const std::size_t expected = static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4;
    const bool usable = image->width > 0 && image->height > 0 && image->rgba.size() >= expected;
    // With nothing uploaded yet the budget is not checked, or a picture larger than the budget
    // would never appear.
    if (usable && uploadedThisFrame_ > 0 && uploadedThisFrame_ + expected > kUploadBytesPerFrame)
        return 0;  // no entry: the next frame tries again
    Entry entry{image, 0};
    if (!usable) {
        // Kept as an empty entry so the warning is logged once per image.
        log_.Warn(fmt::format("Picture of {}x{} with {} bytes cannot be drawn", image->width, image->height,
                              image->rgba.size()));
    } else {
        entry.texture = Upload(*image);
        uploadedThisFrame_ += expected;
    }
    const unsigned texture = entry.texture;
    entries_.emplace(image.get(), std::move(entry));
    return texture;
}

void TextureCache::Sweep(std::uint64_t releaseGeneration) {
    if (releaseGeneration == sweptGeneration_) return;
    sweptGeneration_ = releaseGeneration;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.image.expired()) {
            Delete(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

unsigned TextureCache::Upload(const Image& image) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (texture == 0) return 0;
    // The binding found here is put back at the end, so the upload does not disturb drawing that
    // relies on it.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // RGBA rows are a multiple of four bytes long, and a row length of 0 means tightly packed
    // rows, which is how the pixels are stored.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return texture;
}

void TextureCache::Delete(Entry& entry) {
    if (entry.texture == 0) return;
    GLuint texture = entry.texture;
    glDeleteTextures(1, &texture);
    entry.texture = 0;
}
