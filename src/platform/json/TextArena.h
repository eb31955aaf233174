#pragma once
// The bytes of the texts read from one document, in a few large chunks that
// never move: a text copied in stays where it is as long as the arena lives.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace json {

class TextArena {
public:
    // `documentSize` bounds what the texts of one document can take, so a
    // small document gets a small chunk.
    explicit TextArena(std::size_t documentSize) : documentSize_(documentSize) {}

    // Where a copy of `text` now lies; `text` must not be empty.
    const char* Copy(std::string_view text) {
        if (text.size() > static_cast<std::size_t>(end_ - next_)) Grow(text.size());
        char* at = next_;
        std::memcpy(at, text.data(), text.size());
        next_ += text.size();
        return at;
    }

    // Bytes taken by chunks, used or not.
    std::size_t Reserved() const { return reserved_; }

private:
    void Grow(std::size_t needed);

    std::vector<std::unique_ptr<char[]>> chunks_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t documentSize_;
    std::size_t reserved_ = 0;
};

}  // namespace json
