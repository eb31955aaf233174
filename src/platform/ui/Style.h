#pragma once
// Layout hints that the renderers read. Logic never depends on them; they are
// template data only.

#include "platform/ui/Color.h"

enum class Align { Start, Center, End };

struct Style {
    float width = 0;    // 0: the parent's full width
    float height = 0;   // 0: fit the content
    bool row = false;   // lay children side by side (equal shares) instead of stacked
    bool fill = false;  // take the height left over in the parent column
    bool bottom = false;  // pin to the bottom of the window (the bottom menu)
    float padding = 0;
    float spacing = 6;
    Color background = Colors::Clear;
    float rounding = 0;
    Align align = Align::Start;
};
