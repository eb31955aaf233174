#pragma once
// Breaks a text into the lines it is drawn in: at newlines, and at word
// boundaries where it would run past the width. The lines point into the
// text, which must outlive them (the scene does not change while drawn).

#include <string_view>
#include <vector>

struct ImFont;

struct TextLine {
    const char* begin;
    const char* end;
    float width;
};

namespace TextLines {

// Appends the lines of `text` in `font` (drawn at its own size) to `out`.
// An empty text is one empty line. Without `wrap` only newlines break.
void Break(const ImFont& font, std::string_view text, float wrapWidth, bool wrap, std::vector<TextLine>& out);

}  // namespace TextLines
