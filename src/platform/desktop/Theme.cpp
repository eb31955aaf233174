/*
 * Converts palette colours to ImGui's forms and fills an ImGui style from a palette. Apply
 * overwrites the whole style, and the palette's colours reach it through ToVec4, where the alpha
 * factor is applied and clamped. ToU32 packs the same result for draw lists.
 */
#include "platform/desktop/Theme.h"

#include <algorithm>

namespace Theme {

ImU32 ToU32(Color c, float alpha) {
    return ImGui::ColorConvertFloat4ToU32(ToVec4(c, alpha));
}

// Only the alpha is clamped. A factor above 1 strengthens a translucent colour: alpha 0.4 at
// factor 1.5 gives 0.6.
ImVec4 ToVec4(Color c, float alpha) {
    return ImVec4(c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0f, 1.0f));
}

Color Darken(Color c, float amount) {
    // An amount of 0.16 leaves 0.84 of each channel, so 0.5 becomes 0.42.
    const float k = 1 - std::clamp(amount, 0.0f, 1.0f);
    return {c.r * k, c.g * k, c.b * k, c.a};
}

void Apply(ImGuiStyle& style, const Palette& p) {
    // Starting from the defaults makes the result depend on the palette alone, however often this
    // is called.
    style = ImGuiStyle();
    // The scene's own widths and gaps decide the layout; ImGui adds none.
    style.WindowPadding = ImVec2(0, 0);
    style.WindowRounding = 0;
    style.WindowBorderSize = 0;
    style.ChildRounding = 0;
    style.ChildBorderSize = 0;
    style.ItemSpacing = ImVec2(0, 0);
    style.ItemInnerSpacing = ImVec2(8, 6);
    style.FramePadding = ImVec2(12, 10);
    style.FrameRounding = kControlRounding;
    style.FrameBorderSize = 1;
    style.PopupRounding = kControlRounding;
    style.PopupBorderSize = 1;
    style.GrabRounding = 6;
    style.ScrollbarSize = 8;
    style.ScrollbarRounding = 4;
    style.SelectableTextAlign = ImVec2(0, 0.5f);
    style.DisabledAlpha = 0.5f;

    ImVec4* c = style.Colors;
    c[ImGuiCol_Text] = ToVec4(p.text);
    c[ImGuiCol_TextDisabled] = ToVec4(p.placeholder);
    c[ImGuiCol_WindowBg] = ToVec4(p.background);
    // Child windows stay transparent, so what was drawn behind a scroll area shows through.
    c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_PopupBg] = ToVec4(p.surface);
    c[ImGuiCol_Border] = ToVec4(p.border);
    c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_FrameBg] = ToVec4(p.surface);
    // Hovering or editing a field keeps its plain fill; the controls show those states with a ring
    // instead.
    c[ImGuiCol_FrameBgHovered] = ToVec4(p.surface);
    c[ImGuiCol_FrameBgActive] = ToVec4(p.surface);
    c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_ScrollbarGrab] = ToVec4(p.scrollThumb);
    c[ImGuiCol_ScrollbarGrabHovered] = ToVec4(p.scrollThumb, 1.5f);
    c[ImGuiCol_ScrollbarGrabActive] = ToVec4(p.scrollThumb, 2);
    c[ImGuiCol_CheckMark] = ToVec4(p.primary);
    c[ImGuiCol_Button] = ToVec4(p.surface);
    c[ImGuiCol_ButtonHovered] = ToVec4(p.background);
    c[ImGuiCol_ButtonActive] = ToVec4(p.background);
    c[ImGuiCol_Header] = ToVec4(p.primary, 0.18f);
    c[ImGuiCol_HeaderHovered] = ToVec4(p.primary, 0.10f);
    c[ImGuiCol_HeaderActive] = ToVec4(p.primary, 0.25f);
    c[ImGuiCol_TextSelectedBg] = ToVec4(p.primary, 0.30f);
    c[ImGuiCol_NavHighlight] = ToVec4(p.primaryText);
    c[ImGuiCol_ModalWindowDimBg] = ToVec4(p.backdrop);
}

}  // namespace Theme
