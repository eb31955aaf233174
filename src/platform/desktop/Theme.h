#pragma once
// The look of the desktop front end: the ImGui style and the sizes of the
// controls. Colours come from the Palette of the theme being drawn.

#include <imgui.h>

#include "platform/ui/Color.h"
#include "platform/ui/Palette.h"

namespace Theme {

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
inline constexpr float kContentMaxWidth = 520;  // wider windows centre a column this wide
inline constexpr float kOutlineWidth = 1.5f;
inline constexpr float kNavIconSize = 22;
inline constexpr float kNavIconGap = 3;
// A bottom-menu item narrower than this shows its icon alone (windows below about 380 px).
inline constexpr float kNavLabelMinWidth = 70;
inline constexpr float kPictureRounding = 8;

ImU32 ToU32(Color c, float alpha = 1);
ImVec4 ToVec4(Color c, float alpha = 1);
// Mixes toward black by `amount` (0 to 1), keeping the alpha.
Color Darken(Color c, float amount);

// Sets the ImGui style from a palette: flat, rounded, no window chrome.
void Apply(ImGuiStyle& style, const Palette& palette);

}  // namespace Theme
