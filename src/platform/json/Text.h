#pragma once
// A text member of a record that a read fills by the thousand (a feed's
// offers). A read copies the text's bytes into the TextStore of the record
// (one store per document, shared by every record read from it), so 10,000
// offers cost a few large allocations instead of one per text.
//
// Ownership follows what is done with the text:
// - a text a read filled points into its record's store;
// - a text set by hand, and every copy, owns its bytes, so a record copied out
//   of its list stays whole once the list is gone;
// - a move keeps the bytes where they are: a record moved (a list that grows,
//   a sort, a list handed to its page) takes its store along. A text moved out
//   of its record on its own still points into that record's store.
//
// It reads as a std::string_view; std::string(text) makes a std::string.
// Unlike std::string, the bytes are not followed by a NUL.

#include <cstddef>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace json {

class Text {
public:
    Text() noexcept = default;
    // Implicit, so that a record is filled by hand as it would be with std::string members.
    Text(std::string_view text) { Own(text); }
    Text(const char* text) : Text(std::string_view(text)) {}
    Text(const std::string& text) : Text(std::string_view(text)) {}

    Text(const Text& other) { Own(other.view()); }
    Text(Text&& other) noexcept : data_(other.data_), sizeAndOwned_(other.sizeAndOwned_) { other.Forget(); }
    Text& operator=(const Text& other) {
        if (this != &other) *this = Text(other);
        return *this;
    }
    Text& operator=(Text&& other) noexcept {
        if (this != &other) {
            Release();
            data_ = other.data_;
            sizeAndOwned_ = other.sizeAndOwned_;
            other.Forget();
        }
        return *this;
    }
    ~Text() { Release(); }

    const char* data() const noexcept { return data_; }
    std::size_t size() const noexcept { return sizeAndOwned_ >> 1; }
    bool empty() const noexcept { return size() == 0; }
    std::string_view view() const noexcept { return {data_, size()}; }
    operator std::string_view() const noexcept { return view(); }
    bool starts_with(std::string_view prefix) const noexcept { return view().starts_with(prefix); }
    bool ends_with(std::string_view suffix) const noexcept { return view().ends_with(suffix); }
    std::size_t find(std::string_view part, std::size_t from = 0) const noexcept { return view().find(part, from); }
    std::size_t find(char c, std::size_t from = 0) const noexcept { return view().find(c, from); }

    friend bool operator==(const Text& a, std::string_view b) noexcept { return a.view() == b; }

    // For the reader: `size` bytes that a TextStore holds, which this text
    // points at without owning them.
    void PointAt(const char* data, std::size_t size) noexcept {
        Release();
        data_ = data;
        sizeAndOwned_ = size << 1;
    }
    // Whether the bytes are this text's own (false for one a read filled, and for an empty one).
    bool OwnsBytes() const noexcept { return sizeAndOwned_ & 1; }

private:
    void Own(std::string_view text) {
        if (text.empty()) return;
        char* bytes = new char[text.size()];
        std::memcpy(bytes, text.data(), text.size());
        data_ = bytes;
        sizeAndOwned_ = text.size() << 1 | 1;
    }
    void Release() noexcept {
        if (OwnsBytes()) delete[] data_;
    }
    void Forget() noexcept {
        data_ = nullptr;
        sizeAndOwned_ = 0;
    }

    const char* data_ = nullptr;
    std::size_t sizeAndOwned_ = 0;  // the size, shifted left by one; bit 0: the bytes are owned
};

std::ostream& operator<<(std::ostream& os, const Text& text);

}  // namespace json
