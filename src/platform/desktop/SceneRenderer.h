#pragma once
// Draws the retained scene with Dear ImGui, once per frame: the page full
// size, the bottom menu pinned under it, then each popup as a centred card
// over a dimmed backdrop, bottom to top. Nothing here changes the scene:
// user actions go to the UiActionQueue.

#include <cstdint>
#include <optional>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/desktop/SceneLayout.h"
#include "platform/desktop/WidgetControls.h"
#include "platform/ui/Color.h"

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
    void DrawPages(Engine& engine, float width, float height);
    void DrawMenus(const std::vector<std::uint32_t>& menus, float width, float height);
    void DrawPopups(Engine& engine, float width, float height);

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
};
