#pragma once
// The pictograms of the bottom menu, drawn from shapes so that they need no
// picture files and take any colour of the theme.

#include <imgui.h>

#include "platform/ui/Style.h"

namespace IconPainter {
// Draws `icon` centred on `centre`, about `size` pixels square.
void Draw(ImDrawList& dl, Icon icon, ImVec2 centre, float size, ImU32 color);
}  // namespace IconPainter
