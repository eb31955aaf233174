#pragma once

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

// 8-bit sRGB channels, opaque.
constexpr Color Rgb8(int r, int g, int b) {
    return {static_cast<float>(r) / 255, static_cast<float>(g) / 255, static_cast<float>(b) / 255, 1};
}

// Colours of the light theme. Templates put these values in the scene; a
// renderer drawing another theme swaps each token for its counterpart there,
// so a token's value must never equal a colour that the rules of a page
// name: those are drawn exactly as given in every theme.
namespace Colors {
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Clear{0, 0, 0, 0};
// The pink-magenta of positive states, only where a page's rules name it.
inline constexpr Color Accent{1, 0, 0.46f, 1};
// The neutral grey that page rules name (zero counts, spent amounts).
inline constexpr Color Grey{0.39f, 0.39f, 0.39f, 1};

inline constexpr Color Background{0.95f, 0.95f, 0.97f, 1};
inline constexpr Color Surface = White;  // cards, the menu bar, fields
inline constexpr Color Text{0.13f, 0.13f, 0.15f, 1};
inline constexpr Color DarkGrey{0.27f, 0.27f, 0.27f, 1};  // body copy under a title
inline constexpr Color Muted = Rgb8(95, 95, 104);         // captions, dates, hints
// The accent darkened so that white on it, and it on white, pass 4.5:1:
// filled buttons, links, accent texts of our own.
inline constexpr Color Primary = Rgb8(214, 0, 98);
inline constexpr Color OnPrimary = White;
inline constexpr Color Tonal = Rgb8(253, 240, 246);  // secondary buttons: a wash of the accent
inline constexpr Color Danger = Rgb8(211, 47, 47);   // destructive actions
}  // namespace Colors
