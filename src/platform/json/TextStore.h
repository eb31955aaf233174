#pragma once
// A record's share of the arena that holds the texts a read filled (see
// Text.h). Every record read from one document shares that document's arena;
// it is freed with the last of them. A copy of a record owns its texts
// (Text's copy does), so the copy of the store is empty; a move takes the
// share along.

#include <memory>
#include <utility>

#include "platform/json/TextArena.h"

namespace json {

class TextStore {
public:
    TextStore() noexcept = default;
    TextStore(const TextStore&) noexcept {}
    TextStore(TextStore&&) noexcept = default;
    TextStore& operator=(const TextStore& other) noexcept {
        if (this != &other) arena_.reset();
        return *this;
    }
    TextStore& operator=(TextStore&&) noexcept = default;

    // For the reader: the arena this record's texts are copied into.
    void Share(const std::shared_ptr<TextArena>& arena) { arena_ = arena; }
    const TextArena* Arena() const { return arena_.get(); }

private:
    std::shared_ptr<TextArena> arena_;
};

}  // namespace json
