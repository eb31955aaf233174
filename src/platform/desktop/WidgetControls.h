#pragma once
// The interactive widgets, drawn with Dear ImGui: buttons, input fields,
// drop-downs, toggles and scroll views. What the user does is queued as a
// UiAction, never applied here. The state ImGui needs between frames (the
// text being edited, the last scroll position seen) is kept per node id and
// dropped once the node is gone.
//
// Keyboard focus is ours, not ImGui's: Tab and Shift+Tab move it through the
// controls of the topmost layer (the page and menu, or the topmost popup) in
// drawing order, and a focus reached by keyboard is drawn as a ring. Enter or
// Space presses the focused button; Enter in a field submits its form.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/engine/Component.h"
#include "platform/ui/Color.h"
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

    // The ring of a hovered, pressed or keyboard-focused control is drawn
    // just outside it in the palette's focusRing, at least 3:1 against the
    // page and card backgrounds and unlike any fill, so the state differs
    // that much from the resting control.
    static constexpr float kStateRingWidth = 2;

    // The keys of this frame that the controls act on, read by the window
    // before drawing.
    struct Keys {
        int tab = 0;            // +1 Tab, -1 Shift+Tab
        bool activate = false;  // Enter or Space while no field is being edited
    };
    void SetKeys(Keys keys) { keys_ = keys; }

    // The colours of the theme being drawn.
    void SetPalette(const Palette& palette) { palette_ = &palette; }
    void BeginFrame();
    // A new layer of controls above the previous ones (each popup); Tab stays
    // within the topmost.
    void BeginLayer() { ++layer_; }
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
    // The control with keyboard focus (0: none), and whether its ring shows.
    ObjectId focused() const { return focused_; }
    bool focusRingShown() const { return focusVisible_ && focused_ != 0; }

private:
    struct FieldState {
        std::string buffer;
        bool active = false;
    };
    struct ScrollState {
        float modelValue = 1;  // the Scrollbar value last in step with the view
        float lastScrollY = 0;
        int applyFrames = 0;  // frames left to push the model value to the view
    };

    struct Focusable {
        ObjectId id;
        int layer;
    };
    void MoveFocus(int direction);
    void Focus(ObjectId id, bool byKeyboard);
    bool FocusRingOn(ObjectId id) const { return focusVisible_ && focused_ == id; }
    void AddFocusable(ObjectId id) { order_.push_back({id, layer_}); }
    // Pressed by keyboard this frame: Enter or Space on the focused control.
    bool TakeActivation(ObjectId id);

    const FontSet& fonts_;
    UiActionQueue& actions_;
    Keys keys_;
    int layer_ = 0;
    std::vector<Focusable> order_, lastOrder_;  // this frame's controls, and the last frame's
    ObjectId focused_ = 0;
    bool focusVisible_ = false;
    ObjectId focusField_ = 0;  // a field that Tab reached: ImGui starts editing it when drawn
    ObjectId editing_ = 0, wasEditing_ = 0;
    ImRect editingRect_;
    const Palette* palette_ = &Palette::Light();
    std::unordered_map<ObjectId, FieldState> fields_;
    std::unordered_map<ObjectId, ScrollState> scrolls_;
    std::vector<ObjectId> slotOwners_;  // scroll child windows are reused by position
    int nextSlot_ = 0;
    std::vector<DrawnRect> drawnRects_;
};
