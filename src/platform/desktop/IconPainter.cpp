/*
 * Draws each pictogram from lines, arcs and filled shapes placed as fractions of half the icon's
 * size around its centre, so that they scale as a whole.
 */
#include "platform/desktop/IconPainter.h"

#include <algorithm>
#include <cmath>

namespace IconPainter {

void Draw(ImDrawList& dl, Icon icon, ImVec2 c, float size, ImU32 color) {
    // Offsets below are multiples of s; y grows downwards, so negative ones lie above the centre.
    const float s = size / 2;
    // A size of 22 gives strokes 2 pixels wide; below 16.5 they stay at 1.5 so that small icons
    // remain visible.
    const float line = std::max(1.5f, size / 11);
    switch (icon) {
        case Icon::None:
            return;
        case Icon::Home: {
            // A roof over a house with a door.
            const ImVec2 roof[] = {ImVec2(c.x - s, c.y - 0.05f * s), ImVec2(c.x, c.y - 0.95f * s),
                                   ImVec2(c.x + s, c.y - 0.05f * s)};
            dl.AddPolyline(roof, 3, color, ImDrawFlags_None, line);
            // The walls start at -0.3 because the roof line passes about -0.32 at x = 0.7, so the
            // two meet.
            const ImVec2 walls[] = {ImVec2(c.x - 0.7f * s, c.y - 0.3f * s), ImVec2(c.x - 0.7f * s, c.y + 0.9f * s),
                                    ImVec2(c.x + 0.7f * s, c.y + 0.9f * s), ImVec2(c.x + 0.7f * s, c.y - 0.3f * s)};
            dl.AddPolyline(walls, 4, color, ImDrawFlags_None, line);
            dl.AddRectFilled(ImVec2(c.x - 0.2f * s, c.y + 0.3f * s), ImVec2(c.x + 0.2f * s, c.y + 0.9f * s), color);
            return;
        }
        case Icon::Earn: {
            // A coin with a rim.
            dl.AddCircle(c, 0.9f * s, color, 0, line);
            dl.AddCircleFilled(c, 0.5f * s, color);
            return;
        }
        case Icon::Store: {
            // A shopping bag with its handle.
            dl.AddRect(ImVec2(c.x - 0.8f * s, c.y - 0.35f * s), ImVec2(c.x + 0.8f * s, c.y + 0.9f * s), color,
                       0.15f * s, 0, line);
            // With y growing downwards, the angles from pi to 2 pi trace the upper half circle,
            // here rising from the bag's top edge.
            dl.PathArcTo(ImVec2(c.x, c.y - 0.35f * s), 0.4f * s, static_cast<float>(M_PI),
                         2 * static_cast<float>(M_PI));
            dl.PathStroke(color, ImDrawFlags_None, line);
            return;
        }
        case Icon::History: {
            // A clock face at ten past.
            dl.AddCircle(c, 0.9f * s, color, 0, line);
            dl.AddLine(c, ImVec2(c.x, c.y - 0.55f * s), color, line);
            dl.AddLine(c, ImVec2(c.x + 0.45f * s, c.y + 0.1f * s), color, line);
            return;
        }
        case Icon::Profile: {
            // A head over shoulders.
            dl.AddCircleFilled(ImVec2(c.x, c.y - 0.4f * s), 0.4f * s, color);
            // The arc peaks 0.15 below the centre, clear of the head, which ends at the centre;
            // filling closes it along its base.
            dl.PathArcTo(ImVec2(c.x, c.y + 0.95f * s), 0.8f * s, static_cast<float>(M_PI),
                         2 * static_cast<float>(M_PI));
            dl.PathFillConvex(color);
            return;
        }
    }
}

}  // namespace IconPainter
