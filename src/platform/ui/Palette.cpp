/*
 * Holds the light and dark palettes and translates the light tokens found in a scene into the
 * colours of the chosen theme. Fill and Ink compare by exact value and return the matching palette
 * field, or the input itself when nothing matches. Pairs lists the combinations to measure with
 * ContrastRatio, which builds on RelativeLuminance and Channel.
 */
#include "platform/ui/Palette.h"

#include <algorithm>
#include <cmath>

namespace {

// Fields that Fill and Ink can return hold the very tokens they are matched from, so in the light
// theme both leave a scene's colours unchanged.
Palette MakeLight() {
    Palette p;
    p.background = Colors::Background;
    p.surface = Colors::Surface;
    p.text = Colors::Text;
    p.textSecondary = Colors::DarkGrey;
    p.textMuted = Colors::Muted;
    p.primary = Colors::Primary;
    p.onPrimary = Colors::OnPrimary;
    p.primaryText = Colors::Primary;
    p.tonal = Colors::Tonal;
    p.danger = Colors::Danger;
    // About 3.4:1 on the white surface but only about 3.07:1 on the background, so a slightly
    // lighter grey would miss the minimum of 3 in Pairs.
    p.border = Rgb8(138, 138, 148);
    p.disabled = Rgb8(228, 228, 233);
    p.onDisabled = Colors::Muted;
    p.placeholder = Rgb8(107, 107, 116);
    p.backdrop = {0.05f, 0.05f, 0.09f, 0.45f};
    p.shadow = {0.10f, 0.10f, 0.20f, 1};
    p.scrollThumb = {0.20f, 0.20f, 0.25f, 0.30f};
    p.focusRing = Rgb8(0, 95, 204);
    return p;
}

Palette MakeDark() {
    Palette p;
    p.background = Rgb8(18, 18, 22);
    p.surface = Rgb8(30, 30, 36);
    p.text = Rgb8(236, 236, 241);
    p.textSecondary = Rgb8(196, 196, 204);
    p.textMuted = Rgb8(164, 164, 174);
    p.primary = Colors::Primary;
    p.onPrimary = Colors::White;
    // Separate from primary because the two have different minimums: primary on the dark surface
    // reaches about 3.2:1, enough for a button's shape but not the 4.5 that text needs.
    p.primaryText = Rgb8(255, 122, 179);
    p.tonal = Rgb8(61, 26, 43);
    p.danger = Colors::Danger;
    p.border = Rgb8(124, 124, 136);
    p.disabled = Rgb8(46, 46, 54);
    p.onDisabled = Rgb8(164, 164, 174);
    p.placeholder = Rgb8(154, 154, 164);
    p.backdrop = {0, 0, 0, 0.60f};
    p.shadow = {0, 0, 0, 1};
    p.scrollThumb = {0.85f, 0.85f, 0.90f, 0.35f};
    p.focusRing = Rgb8(122, 178, 255);
    return p;
}

// Undoes the sRGB transfer curve for a channel in 0 to 1: linear near black, a power curve above.
// Luminance weights apply to linear light only.
float Channel(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

// Built on the first call and then shared, so callers can keep the reference.
const Palette& Palette::Light() {
    static const Palette p = MakeLight();
    return p;
}

const Palette& Palette::Dark() {
    static const Palette p = MakeDark();
    return p;
}

// A token with even a slightly different alpha counts as another colour and passes through. Text
// tokens are not matched here, so one used as a fill keeps its light value in the dark theme.
Color Palette::Fill(Color c) const {
    // White is the surface as a fill; as a label it stays white (Ink).
    if (c == Colors::Surface) return surface;
    if (c == Colors::Background) return background;
    if (c == Colors::Primary) return primary;
    if (c == Colors::Tonal) return tonal;
    if (c == Colors::Danger) return danger;
    return c;
}

Color Palette::Ink(Color c) const {
    if (c == Colors::Text) return text;
    if (c == Colors::DarkGrey) return textSecondary;
    if (c == Colors::Muted) return textMuted;
    // The same token gives primary in Fill but primaryText here, which is why callers must pick
    // the method by use.
    if (c == Colors::Primary) return primaryText;
    if (c == Colors::OnPrimary) return onPrimary;
    return c;
}

// Only lists the pairs and measures nothing. The translucent colours are left out, since the
// luminance formula ignores alpha. A new foreground and background combination needs its own entry
// to be covered.
std::vector<Palette::Pair> Palette::Pairs() const {
    constexpr float kText = 4.5f, kGraphic = 3;
    return {
        {"text on background", text, background, kText},
        {"text on surface", text, surface, kText},
        {"secondary text on background", textSecondary, background, kText},
        {"secondary text on surface", textSecondary, surface, kText},
        {"muted text on background", textMuted, background, kText},
        {"muted text on surface", textMuted, surface, kText},
        {"inactive menu item on the menu bar", textMuted, surface, kText},
        {"label on a primary button", onPrimary, primary, kText},
        {"label on a destructive button", onPrimary, danger, kText},
        {"label on a tonal button", primaryText, tonal, kText},
        {"link on background", primaryText, background, kText},
        {"link on surface", primaryText, surface, kText},
        {"label on an unusable button", onDisabled, disabled, kText},
        {"unusable link on surface", onDisabled, surface, kText},
        {"unusable link on background", onDisabled, background, kText},
        {"placeholder in a field", placeholder, surface, kText},
        {"field border on surface", border, surface, kGraphic},
        {"state ring on surface", focusRing, surface, kGraphic},
        {"state ring on background", focusRing, background, kGraphic},
        {"field border on background", border, background, kGraphic},
        {"primary button on surface", primary, surface, kGraphic},
        {"primary button on background", primary, background, kGraphic},
        {"destructive button on surface", danger, surface, kGraphic},
        {"toggle track off on surface", border, surface, kGraphic},
        {"toggle track on on surface", primary, surface, kGraphic},
    };
}

// The weights add up to 1, so black gives 0 and white gives 1.
float RelativeLuminance(Color c) {
    return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b);
}

float ContrastRatio(Color a, Color b) {
    const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // Taking max and min makes the argument order irrelevant, and the 0.05 keeps the divisor above
    // zero: white on black is 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
