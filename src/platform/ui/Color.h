#pragma once

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

namespace Colors {
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Clear{0, 0, 0, 0};
inline constexpr Color Accent{1, 0, 0.46f, 1};  // positive states, buttons
inline constexpr Color Grey{0.39f, 0.39f, 0.39f, 1};
inline constexpr Color DarkGrey{0.27f, 0.27f, 0.27f, 1};
inline constexpr Color Text{0.13f, 0.13f, 0.15f, 1};
inline constexpr Color Background{0.95f, 0.95f, 0.97f, 1};
}  // namespace Colors
