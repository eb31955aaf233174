#include "platform/desktop/Theme.h"

#include <algorithm>

namespace Theme {

ImU32 ToU32(Color c, float alpha) {
    return ImGui::ColorConvertFloat4ToU32(ToVec4(c, alpha));
}

ImVec4 ToVec4(Color c, float alpha) {
    return ImVec4(c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0f, 1.0f));
}

Color Darken(Color c, float amount) {
    const float k = 1 - std::clamp(amount, 0.0f, 1.0f);
    return {c.r * k, c.g * k, c.b * k, c.a};
}

void Apply(ImGuiStyle& style) {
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
    c[ImGuiCol_Text] = ToVec4(Colors::Text);
    c[ImGuiCol_TextDisabled] = ToVec4(Placeholder);
    c[ImGuiCol_WindowBg] = ToVec4(Colors::Background);
    c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_PopupBg] = ToVec4(Colors::White);
    c[ImGuiCol_Border] = ToVec4(FieldBorder);
    c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_FrameBg] = ToVec4(Colors::White);
    c[ImGuiCol_FrameBgHovered] = ImVec4(0.98f, 0.98f, 0.99f, 1);
    c[ImGuiCol_FrameBgActive] = ToVec4(Colors::White);
    c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_ScrollbarGrab] = ToVec4(ScrollThumb);
    c[ImGuiCol_ScrollbarGrabHovered] = ToVec4(ScrollThumb, 1.5f);
    c[ImGuiCol_ScrollbarGrabActive] = ToVec4(ScrollThumb, 2);
    c[ImGuiCol_CheckMark] = ToVec4(Colors::Accent);
    c[ImGuiCol_Button] = ToVec4(Colors::White);
    c[ImGuiCol_ButtonHovered] = ToVec4(Colors::Background);
    c[ImGuiCol_ButtonActive] = ToVec4(Colors::Background);
    c[ImGuiCol_Header] = ToVec4(Colors::Accent, 0.14f);
    c[ImGuiCol_HeaderHovered] = ToVec4(Colors::Accent, 0.08f);
    c[ImGuiCol_HeaderActive] = ToVec4(Colors::Accent, 0.20f);
    c[ImGuiCol_TextSelectedBg] = ToVec4(Colors::Accent, 0.25f);
    c[ImGuiCol_NavHighlight] = ToVec4(Colors::Accent, 0.6f);
    c[ImGuiCol_ModalWindowDimBg] = ToVec4(Backdrop);
}

}  // namespace Theme
