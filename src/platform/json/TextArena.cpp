#include "platform/json/TextArena.h"

#include <algorithm>

namespace json {

namespace {

// Large enough that a feed of several megabytes takes a handful of chunks,
// small enough that the unused end of the last one does not matter.
constexpr std::size_t kChunk = std::size_t{1} << 20;

}  // namespace

void TextArena::Grow(std::size_t needed) {
    std::size_t size = std::max(needed, std::min(documentSize_, kChunk));
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    next_ = chunks_.back().get();
    end_ = next_ + size;
    reserved_ += size;
}

}  // namespace json
