#pragma once
// Draws the retained scene with Dear ImGui, once per frame: the page, the
// bottom menu pinned under it, then each popup as a centred card, bottom to
// top, with one dimmed backdrop under the topmost. On a wide window the
// content is a centred column. Scene colours are drawn through the palette of
// the theme the frame settings choose. Nothing here changes the scene: user
// actions go to the UiActionQueue.

#include <cstdint>
#include <optional>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/desktop/SceneLayout.h"
#include "platform/desktop/WidgetControls.h"
#include "platform/ui/Color.h"
#include "platform/ui/Palette.h"

class Engine;
class FontSet;
class Node;
class TextureCache;
class UiActionQueue;

class SceneRenderer {
public:
    SceneRenderer(const FontSet& fonts, TextureCache& textures, UiActionQueue& actions);

    // Between ImGui::NewFrame() and ImGui::Render().
    void Draw(Engine& engine);

    // Where an interactive widget was drawn last frame, in window pixels.
    std::optional<ImRect> DrawnRectForTesting(ObjectId id) const;
    std::size_t boxCount() const { return layout_.boxCount(); }
    std::size_t placedBoxCount() const { return layout_.placedCount(); }
    WidgetControls& controls() { return controls_; }

private:
    void UsePalette(const Palette& palette);
    void DrawPages(Engine& engine, float width, float height);
    void DrawPinned(std::uint32_t page);
    void DrawMenus(const std::vector<std::uint32_t>& menus, float width, float height);
    void DrawPopups(Engine& engine, float width, float height);
    void DrawButton(const LayoutBox& box, const ImRect& rect, ImVec2 origin, float alpha);

    void DrawBox(std::uint32_t index, ImVec2 origin, float alpha);
    // The widget in `rect` (its drawn part of the box), then its children.
    void DrawWidget(const LayoutBox& box, const ImRect& rect, ImVec2 origin, float alpha);
    void DrawChildren(const LayoutBox& box, ImVec2 origin, float alpha);
    void DrawBackground(const Node& node, const ImRect& rect, float alpha);
    void DrawLines(const LayoutBox& box, ImVec2 topLeft, float width, Color color, float alpha);
    void DrawPicture(const Node& node, const ImRect& rect, float alpha);

    const FontSet& fonts_;
    TextureCache& textures_;
    SceneLayout layout_;
    WidgetControls controls_;
    std::vector<ImGuiWindow*> popupWindows_;
    const Palette* palette_ = nullptr;
    float contentWidth_ = 0, contentX_ = 0;  // the centred column of this frame
    // A button's label drawn in a colour of the button's state (unusable, a
    // menu item's tint) rather than its own, or not at all.
    struct LabelOverride {
        const Node* node = nullptr;
        Color color;
        float alpha = 1;
        bool hidden = false;
    } labelOverride_;
};
