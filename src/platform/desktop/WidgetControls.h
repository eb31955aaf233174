#pragma once
// The interactive widgets, drawn with Dear ImGui: buttons, input fields,
// drop-downs, toggles and scroll views. What the user does is queued as a
// UiAction, never applied here. The state ImGui needs between frames (the
// text being edited, the last scroll position seen) is kept per node id and
// dropped once the node is gone.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/engine/Component.h"
#include "platform/ui/Palette.h"

class Engine;
class FontSet;
class Node;
class UiActionQueue;
struct Button;
struct Dropdown;
struct InputField;
struct Scrollbar;
struct Toggle;

class WidgetControls {
public:
    WidgetControls(const FontSet& fonts, UiActionQueue& actions) : fonts_(fonts), actions_(actions) {}

    // The colours of the theme being drawn.
    void SetPalette(const Palette& palette) { palette_ = &palette; }
    void BeginFrame();
    // Forgets the state of nodes that no longer exist.
    void EndFrame(const Engine& engine);

    // Draws the button's fill and takes its clicks; its children are drawn
    // over it by the caller. Returns true when it is drawn as unusable.
    bool DrawButton(Node& node, const Button& button, const ImRect& rect, float alpha);
    void DrawInputField(Node& node, const InputField& field, const ImRect& rect, float alpha);
    void DrawDropdown(Node& node, const Dropdown& dropdown, const ImRect& rect, float alpha);
    // The switch at the right of the rect; the caller draws the text.
    void DrawToggle(Node& node, const Toggle& toggle, const ImRect& rect, float alpha);

    // A scrolled region at `rect` whose content is `contentHeight` tall.
    // `owner` identifies what is scrolled: a new owner starts at the top.
    // With a Scrollbar the scroll position and its value (1 top, 0 bottom)
    // follow each other both ways.
    struct ScrollFrame {
        ImVec2 origin;  // where content y = 0 is drawn this frame
        ImRect rect;
        float contentHeight;
    };
    ScrollFrame BeginScroll(ObjectId owner, Node* node, const Scrollbar* scrollbar, const ImRect& rect,
                            float contentHeight);
    void EndScroll(const ScrollFrame& frame);

    // Interactive rectangles drawn this frame, in window pixels.
    struct DrawnRect {
        ObjectId id;
        ImRect rect;
    };
    const std::vector<DrawnRect>& drawnRects() const { return drawnRects_; }

private:
    struct FieldState {
        std::string buffer;
        bool active = false;
    };
    struct ScrollState {
        float modelValue = 1;  // the Scrollbar value last in step with the view
        float lastScrollY = 0;
        int applyFrames = 0;   // frames left to push the model value to the view
    };

    const FontSet& fonts_;
    UiActionQueue& actions_;
    const Palette* palette_ = &Palette::Light();
    std::unordered_map<ObjectId, FieldState> fields_;
    std::unordered_map<ObjectId, ScrollState> scrolls_;
    std::vector<ObjectId> slotOwners_;  // scroll child windows are reused by position
    int nextSlot_ = 0;
    std::vector<DrawnRect> drawnRects_;
};
