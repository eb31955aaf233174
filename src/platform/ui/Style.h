#pragma once
// Layout hints that the renderers read. Logic never depends on them; they are
// template data only.

#include "platform/ui/Color.h"

enum class Align { Start, Center, End };

// How a button presents itself. A screen has one Filled button, its primary
// action; the others are Tonal or Outlined, and Link inside running text.
enum class ButtonLook {
    Filled,       // the tint as a solid fill, a light label
    Tonal,        // a light wash of the accent, an accent label
    Outlined,     // no fill, a border, a text-coloured label
    Link,         // no fill, an accent label
    Destructive,  // a red fill: deleting for good
    Nav,          // a bottom-menu item: an icon over its label, both in the tint
};

// Pictograms the renderers draw themselves (no picture needed).
enum class Icon { None, Home, Earn, Store, History, Profile };

struct Style {
    float width = 0;    // 0: the parent's full width
    float height = 0;   // 0: fit the content
    bool row = false;   // lay children side by side (equal shares) instead of stacked
    bool fill = false;  // take the height left over in the parent column
    bool bottom = false;  // pin to the bottom of the window (the bottom menu)
    bool pinned = false;  // a page root's child that stays at the top of the window while the page scrolls
    float padding = 0;
    float spacing = 6;
    Color background = Colors::Clear;
    float rounding = 0;
    Align align = Align::Start;
    ButtonLook look = ButtonLook::Filled;  // buttons only
    Icon icon = Icon::None;                // Nav buttons
};
