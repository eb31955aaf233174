#pragma once
// The look of the desktop front end: the ImGui style, the sizes of the
// controls, and the few colours that the widgets don't carry themselves.

#include <imgui.h>

#include "platform/ui/Color.h"

namespace Theme {

inline constexpr Color Disabled{0.80f, 0.80f, 0.83f, 1};
inline constexpr Color FieldBorder{0.86f, 0.86f, 0.90f, 1};
inline constexpr Color Placeholder{0.60f, 0.60f, 0.64f, 1};
inline constexpr Color ToggleOff{0.80f, 0.80f, 0.84f, 1};
inline constexpr Color Backdrop{0.05f, 0.05f, 0.09f, 0.45f};
inline constexpr Color ScrollThumb{0.20f, 0.20f, 0.25f, 0.30f};
inline constexpr Color Shadow{0.10f, 0.10f, 0.20f, 1};

inline constexpr float kControlHeight = 42;   // input fields and drop-downs
inline constexpr float kControlRounding = 10;
inline constexpr float kButtonMinHeight = 44;
inline constexpr float kButtonPaddingX = 6;
inline constexpr float kButtonPaddingY = 10;
inline constexpr float kToggleWidth = 44;
inline constexpr float kToggleHeight = 26;
inline constexpr float kToggleGap = 12;
inline constexpr float kLineSpacing = 1.25f;  // line height over font size
inline constexpr float kScrollMinHeight = 120;  // a scroll view squeezed by its siblings
inline constexpr float kScrollThumbWidth = 4;
inline constexpr float kPopupMargin = 16;
inline constexpr float kPopupMaxWidth = 400;
inline constexpr float kStackedBackdrop = 0.55f;  // share of the backdrop's alpha for a popup over a popup
inline constexpr float kPictureRounding = 8;

ImU32 ToU32(Color c, float alpha = 1);
ImVec4 ToVec4(Color c, float alpha = 1);
// Mixes toward black by `amount` (0 to 1), keeping the alpha.
Color Darken(Color c, float amount);

// Sets the ImGui style: light, flat, rounded, no window chrome.
void Apply(ImGuiStyle& style);

}  // namespace Theme
