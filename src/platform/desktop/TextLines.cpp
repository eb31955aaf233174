#include "platform/desktop/TextLines.h"

#include <algorithm>
#include <cfloat>

#include <imgui.h>

namespace TextLines {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// One UTF-8 sequence forward: a forced break never splits a character.
const char* NextChar(const char* s, const char* end) {
    ++s;
    while (s < end && IsContinuation(*s)) ++s;
    return s;
}

float Width(const ImFont& font, const char* b, const char* e) {
    return font.CalcTextSizeA(font.FontSize, FLT_MAX, 0, b, e).x;
}

}  // namespace

void Break(const ImFont& font, std::string_view text, float wrapWidth, bool wrap, std::vector<TextLine>& out) {
    const char* s = text.data();
    const char* const end = s + text.size();
    if (s == end) {
        out.push_back({s, s, 0});
        return;
    }
    wrapWidth = std::max(wrapWidth, 1.0f);
    while (true) {
        const char* nl = std::find(s, end, '\n');
        // One paragraph, [s, nl).
        if (s == nl) {
            out.push_back({s, s, 0});  // an empty paragraph still takes a line
        } else if (!wrap) {
            out.push_back({s, nl, Width(font, s, nl)});
        } else {
            const char* p = s;
            while (p < nl) {
                const char* eol = font.CalcWordWrapPositionA(1.0f, p, nl, wrapWidth);
                // A word wider than the line: take at least one character.
                if (eol <= p) eol = NextChar(p, nl);
                while (eol < nl && IsContinuation(*eol)) ++eol;
                const char* lineEnd = eol;
                while (lineEnd > p && IsBlank(lineEnd[-1])) --lineEnd;
                out.push_back({p, lineEnd, Width(font, p, lineEnd)});
                p = eol;
                while (p < nl && IsBlank(*p)) ++p;
            }
        }
        if (nl == end) break;
        s = nl + 1;
        if (s == end) {  // a trailing newline ends with an empty line
            out.push_back({s, s, 0});
            break;
        }
    }
}

}  // namespace TextLines
