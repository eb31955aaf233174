#pragma once
// The colours of one theme. Templates write the light tokens of Colors into
// the scene; a renderer asks the palette of the theme it draws for what a
// scene colour becomes: Fill() for backgrounds and button tints, Ink() for
// texts and icons. A colour that is not a token passes through unchanged, so
// the colours that page rules name are drawn as the scene says.

#include <string_view>
#include <vector>

#include "platform/ui/Color.h"

struct Palette {
    Color background;     // behind the pages
    Color surface;        // cards, the menu bar, fields, popups
    Color text;           // titles and body text
    Color textSecondary;  // body copy under a title
    Color textMuted;      // captions, dates, hints, inactive menu items
    Color primary;        // filled buttons
    Color onPrimary;      // labels on primary and danger fills
    Color primaryText;    // links and accent texts of our own; labels on tonal fills
    Color tonal;          // secondary buttons
    Color danger;         // destructive buttons
    Color border;         // field and outline edges, the off track of a toggle
    Color disabled;       // the fill of an unusable button
    Color onDisabled;     // its label, and the label of an unusable link
    Color placeholder;    // the hint in an empty field
    Color backdrop;       // the one dimming layer under the popups
    Color shadow;         // soft shades under cards and above the menu
    Color scrollThumb;
    Color focusRing;      // around a hovered, pressed or keyboard-focused control: unlike any fill

    static const Palette& Light();
    static const Palette& Dark();
    static const Palette& ForTheme(bool dark) { return dark ? Dark() : Light(); }

    // What a background or tint of the scene is drawn as.
    Color Fill(Color scene) const;
    // What a text or icon colour of the scene is drawn as.
    Color Ink(Color scene) const;

    // A foreground and background this palette puts together, and the WCAG
    // 2.1 ratio they must reach: 4.5 for text, 3 for boundaries and icons.
    struct Pair {
        std::string_view name;
        Color foreground, background;
        float minimum;
    };
    std::vector<Pair> Pairs() const;
};

// WCAG 2.1 relative luminance of an opaque sRGB colour.
float RelativeLuminance(Color c);
// WCAG 2.1 contrast ratio, 1 to 21, whichever is lighter.
float ContrastRatio(Color a, Color b);
