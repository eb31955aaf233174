/*
 * Draws buttons, text fields, drop-downs, toggles and scroll areas with ImGui in rectangles the
 * caller supplies, and queues what the user does in actions_ rather than changing the widgets.
 * BeginFrame comes before the drawing and EndFrame after it. Keyboard focus is kept here, not in
 * ImGui: each frame's drawing records the focusable widgets in order, and Tab in the next frame
 * walks that record. Edit buffers and scroll positions live across frames under the node's id
 * until the node dies.
 */
#include "platform/desktop/WidgetControls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "platform/desktop/FontSet.h"
#include "platform/desktop/Theme.h"
#include "platform/desktop/UiActionQueue.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"

namespace {

// The id takes the shape of a pointer only to fit ImGui::PushID; it is never dereferenced. It
// keeps equal labels such as "##button" apart between nodes.
const void* IdKey(const Node& node) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(node.id()));
}

// Bytes of the longest prefix of a UTF-8 text that is at most `limit` UTF-16
// code units long, the unit a field's character limit counts in.
std::size_t Utf16Prefix(const char* s, std::size_t n, std::size_t limit) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < n;) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length, which assumes valid UTF-8. A four-byte
        // character counts as two units: with a limit of 2, "a" followed by an emoji makes 3
        // units, so the function returns 1 and the emoji is dropped whole.
        const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        units += len == 4 ? 2 : 1;
        if (units > limit) return i;
        i += len;
    }
    // Returns n rather than i, since a sequence cut short at the end would carry i past the text.
    return n;
}

// Runs inside InputText after each edit. UserData points to the limit held by DrawInputField,
// which sets the callback only for a positive limit. Text over the limit is cut from the end, even
// when the user typed in the middle.
int LimitCallback(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag != ImGuiInputTextFlags_CallbackEdit) return 0;
    const auto limit = static_cast<std::size_t>(*static_cast<const int*>(data->UserData));
    const auto length = static_cast<std::size_t>(data->BufTextLen);
    const std::size_t keep = Utf16Prefix(data->Buf, length, limit);
    if (keep < length) data->DeleteChars(static_cast<int>(keep), static_cast<int>(length - keep));
    return 0;
}

// The frame of an input field or drop-down: white, rounded, a light border.
class FieldStyle {
public:
    FieldStyle(ImFont* font, float alpha) {
        ImGui::PushStyleVar(ImGuiStyleVar_Alpha, alpha);
        const float fontSize = font ? font->FontSize : ImGui::GetFontSize();
        // Centres the text vertically by padding: a font of size 18 gets (42 - 18) / 2 = 12 above
        // and below, which makes the frame exactly kControlHeight tall. The minimum of 2 applies
        // to very large fonts.
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                            ImVec2(12, std::max(std::floor((Theme::kControlHeight - fontSize) / 2), 2.0f)));
        ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, Theme::kControlRounding);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6, 6));
        if (font) ImGui::PushFont(font);
        pushedFont_ = font != nullptr;
    }
    ~FieldStyle() {
        if (pushedFont_) ImGui::PopFont();
        // Must match the number of PushStyleVar calls in the constructor, or ImGui's style stack
        // goes out of balance.
        ImGui::PopStyleVar(4);
    }
    FieldStyle(const FieldStyle&) = delete;
    FieldStyle& operator=(const FieldStyle&) = delete;

private:
    bool pushedFont_;
};

// Drawn just outside `rect`; a keyboard focus ring stands a little further
// off so that it reads as focus rather than hover.
void DrawStateRing(const ImRect& rect, float rounding, float alpha, bool focus, Color ring) {
    // The offset is added to the rounding too, which keeps the ring's corners concentric with the
    // control's.
    const float off = focus ? 3.0f : 1.0f;
    ImGui::GetWindowDrawList()->AddRect(ImVec2(rect.Min.x - off, rect.Min.y - off),
                                        ImVec2(rect.Max.x + off, rect.Max.y + off), Theme::ToU32(ring, alpha),
                                        rounding + off, 0, WidgetControls::kStateRingWidth);
}

// Key repeat is off, so holding Enter down counts once.
bool EnterPressed() {
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
           ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
}

}  // namespace

// Moves last frame's records aside before drawing fills new ones. The Tab order and the edited
// field are known only once a frame has been drawn, so the input handled here works on lastOrder_
// and wasEditing_.
void WidgetControls::BeginFrame() {
    nextSlot_ = 0;
    drawnRects_.clear();
    layer_ = 0;
    lastOrder_.swap(order_);
    order_.clear();
    wasEditing_ = editing_;
    editing_ = 0;

    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        focusVisible_ = false;
        // A press outside the field being edited ends the edit before anything
        // is drawn, so it reaches its target on the first click even when that
        // target is drawn before the field (ImGui lets nothing else be hovered
        // while a text field is active).
        if (wasEditing_ && !editingRect_.Contains(ImGui::GetIO().MousePos)) ImGui::ClearActiveID();
    }
    if (keys_.tab != 0) MoveFocus(keys_.tab);
}

// Tab cycles only through the highest layer recorded in the last frame, so widgets on lower layers
// are skipped while a higher one has something to focus.
void WidgetControls::MoveFocus(int direction) {
    int top = 0;
    for (const Focusable& f : lastOrder_) top = std::max(top, f.layer);
    std::vector<ObjectId> ring;
    for (const Focusable& f : lastOrder_)
        if (f.layer == top) ring.push_back(f.id);
    if (ring.empty()) return;
    const auto n = static_cast<std::ptrdiff_t>(ring.size());
    const auto at = std::find(ring.begin(), ring.end(), focused_) - ring.begin();
    // If nothing in the ring has focus, Tab starts at the first widget and backward Tab at the
    // last. Otherwise it wraps: with three widgets, going back from index 0 gives ((0 - 1) % 3 +
    // 3) % 3 = 2. Adding n is needed because % keeps the negative sign.
    const std::ptrdiff_t next = at == n ? (direction > 0 ? 0 : n - 1) : ((at + direction) % n + n) % n;
    Focus(ring[static_cast<std::size_t>(next)], true);
}

void WidgetControls::Focus(ObjectId id, bool byKeyboard) {
    // Leaving a field by Tab ends its edit as a click elsewhere does.
    if (byKeyboard && wasEditing_ && wasEditing_ != id) ImGui::ClearActiveID();
    // The focus ring shows only for focus moved by keyboard. focusField_ asks DrawInputField to
    // hand ImGui's keyboard focus to the field; after a mouse click ImGui has already done that
    // itself.
    focused_ = id;
    focusVisible_ = byKeyboard;
    focusField_ = byKeyboard ? id : 0;
}

// Clears the key once it is used, so one press activates one widget.
bool WidgetControls::TakeActivation(ObjectId id) {
    if (!keys_.activate || !FocusRingOn(id)) return false;
    keys_.activate = false;
    return true;
}

void WidgetControls::EndFrame(const Engine& engine) {
    std::erase_if(fields_, [&](const auto& kv) { return !engine.IsAlive(kv.first); });
    std::erase_if(scrolls_, [&](const auto& kv) { return !engine.IsAlive(kv.first); });
    // Forgets the slots not drawn this frame. A scroll view that comes back in such a slot counts
    // as having a new owner and starts at the top.
    slotOwners_.resize(static_cast<std::size_t>(nextSlot_));
    if (focused_ && !engine.IsAlive(focused_)) focused_ = 0;
    // Key presses last for one frame, whether or not a widget took them.
    keys_ = {};
}

// Returns true if the button was drawn as unusable and false otherwise. Clicks are queued, so the
// node does not change while it is being drawn.
bool WidgetControls::DrawButton(Node& node, const Button& button, const ImRect& rect, float alpha) {
    const Palette& p = *palette_;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float rounding = node.style.rounding;
    const ButtonLook look = node.style.look;
    // Links and menu items have no fill; an outlined button has its edge.
    const bool bare = button.tint.a <= 0.01f || look == ButtonLook::Link || look == ButtonLook::Nav;
    const bool outlined = look == ButtonLook::Outlined;
    const auto outline = [&] {
        if (outlined) dl->AddRect(rect.Min, rect.Max, Theme::ToU32(p.border, alpha), rounding, 0, Theme::kOutlineWidth);
    };
    // An unusable button returns before it is registered: it takes no mouse input, is not reached
    // by Tab and leaves no entry in drawnRects_.
    if (!button.usable) {
        if (!bare && !outlined) dl->AddRectFilled(rect.Min, rect.Max, Theme::ToU32(p.disabled, alpha), rounding);
        outline();
        return true;
    }
    drawnRects_.push_back({node.id(), rect});
    AddFocusable(node.id());
    ImGui::PushID(IdKey(node));
    ImGui::SetCursorScreenPos(rect.Min);
    // Overlap allowed: a card that is a button may hold buttons of its own.
    const ImGuiButtonFlags flags =
        ImGuiButtonFlags_MouseButtonLeft | static_cast<ImGuiButtonFlags>(ImGuiButtonFlags_AllowItemOverlap);
    // ImGui rejects an invisible button of zero size, hence the minimum of one pixel.
    const bool clicked = ImGui::InvisibleButton("##button", ImMax(rect.GetSize(), ImVec2(1, 1)), flags);
    ImGui::SetItemAllowOverlap();
    const bool hovered = ImGui::IsItemHovered(), held = ImGui::IsItemActive();
    ImGui::PopID();
    // A click takes the focus but shows no focus ring.
    if (clicked) Focus(node.id(), false);
    if (clicked || TakeActivation(node.id())) actions_.Click(node);
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);

    if (bare) {
        if (hovered || held)
            dl->AddRectFilled(rect.Min, rect.Max, Theme::ToU32(p.primary, alpha * (held ? 0.14f : 0.07f)), rounding);
    } else {
        const Color tint = p.Fill(button.tint);
        // Held is tested first because a pressed button is normally hovered as well.
        const Color fill = held ? Theme::Darken(tint, 0.16f) : hovered ? Theme::Darken(tint, 0.07f) : tint;
        dl->AddRectFilled(rect.Min, rect.Max, Theme::ToU32(fill, alpha), rounding);
    }
    outline();
    if (hovered || held) DrawStateRing(rect, rounding, alpha, false, palette_->focusRing);
    if (FocusRingOn(node.id())) DrawStateRing(rect, rounding, alpha, true, palette_->focusRing);
    return false;
}

// Runs an ImGui text field on a buffer of its own and queues the changes. On the frame an edit
// ends the buffer still holds the typed text; it is reloaded from the model on the next draw, by
// which time the queued actions should have been applied.
void WidgetControls::DrawInputField(Node& node, const InputField& field, const ImRect& rect, float alpha) {
    drawnRects_.push_back({node.id(), rect});
    if (field.usable) AddFocusable(node.id());
    FieldState& state = fields_[node.id()];
    // While the user edits, ImGui owns the text; otherwise the field shows the model.
    if (!state.active) state.buffer = field.text;

    ImGui::PushID(IdKey(node));
    FieldStyle style(fonts_.Body(), alpha);
    ImGui::SetCursorScreenPos(rect.Min);
    ImGui::SetNextItemWidth(rect.GetWidth());
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_None;
    if (field.password) flags |= ImGuiInputTextFlags_Password;
    // A local copy, because the callback reads it through a pointer while InputTextWithHint runs.
    int limit = field.characterLimit;
    if (limit > 0) flags |= ImGuiInputTextFlags_CallbackEdit;
    ImGui::BeginDisabled(!field.usable);
    // The request is cleared even for an unusable field so that it cannot take effect later.
    // SetKeyboardFocusHere applies to the next item, so it has to come before the input.
    if (focusField_ == node.id()) {
        focusField_ = 0;
        if (field.usable) ImGui::SetKeyboardFocusHere();
    }
    const bool changed = ImGui::InputTextWithHint("##input", field.placeholder.c_str(), &state.buffer, flags,
                                                  limit > 0 ? LimitCallback : nullptr, &limit);
    // These queries refer to the last item submitted, so they must directly follow the input.
    state.active = ImGui::IsItemActive();
    const bool hovered = ImGui::IsItemHovered();
    // Enter ends a single-line edit too: ImGui deactivates the field.
    const bool ended = ImGui::IsItemDeactivated();
    // An edit also ends by clicking elsewhere, Tab or Escape; only Enter submits the form.
    const bool submitted = ended && EnterPressed();
    const ImRect frame(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    ImGui::EndDisabled();
    ImGui::PopID();

    // Remembered for the next BeginFrame, which ends the edit if the mouse is pressed outside this
    // rectangle.
    if (state.active) {
        editing_ = node.id();
        editingRect_ = frame;
        if (focused_ != node.id()) Focus(node.id(), false);
    }
    // The order matters, as actions are applied in sequence: the final text must be in the model
    // before Submit presses the form's button.
    if (changed) actions_.TextChanged(node, state.buffer);
    if (ended) actions_.EndEdit(node, state.buffer);
    if (submitted) actions_.Submit(node);
    if (state.active || hovered) DrawStateRing(frame, Theme::kControlRounding, alpha, false, palette_->focusRing);
    if (FocusRingOn(node.id()) && !state.active)
        DrawStateRing(frame, Theme::kControlRounding, alpha, true, palette_->focusRing);
}

void WidgetControls::DrawDropdown(Node& node, const Dropdown& dropdown, const ImRect& rect, float alpha) {
    drawnRects_.push_back({node.id(), rect});
    AddFocusable(node.id());
    ImGui::PushID(IdKey(node));
    FieldStyle style(fonts_.Body(), alpha);
    ImGui::SetCursorScreenPos(rect.Min);
    ImGui::SetNextItemWidth(rect.GetWidth());
    const int count = static_cast<int>(dropdown.options.size());
    // A value outside the options, such as -1 or any value when the list is empty, shows a blank
    // preview.
    const char* preview = dropdown.value >= 0 && dropdown.value < count ? dropdown.options[dropdown.value].c_str() : "";
    if (ImGui::BeginCombo("##dropdown", preview, ImGuiComboFlags_HeightLarge)) {
        for (int i = 0; i < count; ++i) {
            // The index keeps options with the same text apart.
            ImGui::PushID(i);
            const bool selected = i == dropdown.value;
            // Only a change fires the event, as a user's pick of the current value changes nothing.
            if (ImGui::Selectable(dropdown.options[i].c_str(), selected, 0, ImVec2(0, 34)) && !selected)
                actions_.Select(node, i);
            if (selected) ImGui::SetItemDefaultFocus();
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    const ImRect frame(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    if (ImGui::IsItemHovered()) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        DrawStateRing(frame, Theme::kControlRounding, alpha, false, palette_->focusRing);
    }
    if (FocusRingOn(node.id())) DrawStateRing(frame, Theme::kControlRounding, alpha, true, palette_->focusRing);
    ImGui::PopID();
}

// The whole rectangle is clickable, while the switch itself sits at its right edge, centred
// vertically. A click queues the opposite state; the switch is still drawn in the old one this
// frame.
void WidgetControls::DrawToggle(Node& node, const Toggle& toggle, const ImRect& rect, float alpha) {
    drawnRects_.push_back({node.id(), rect});
    AddFocusable(node.id());
    ImGui::PushID(IdKey(node));
    ImGui::SetCursorScreenPos(rect.Min);
    const bool clicked = ImGui::InvisibleButton("##toggle", ImMax(rect.GetSize(), ImVec2(1, 1)));
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();
    if (clicked) Focus(node.id(), false);
    if (clicked || TakeActivation(node.id())) actions_.Toggle(node, !toggle.isOn);
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);

    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float h = Theme::kToggleHeight, w = Theme::kToggleWidth;
    const ImVec2 min(rect.Max.x - w, std::floor(rect.GetCenter().y - h / 2));
    const ImVec2 max(min.x + w, min.y + h);
    Color track = toggle.isOn ? palette_->primary : palette_->border;
    if (hovered) track = Theme::Darken(track, 0.06f);
    dl->AddRectFilled(min, max, Theme::ToU32(track, alpha), h / 2);
    // With a height of 26 the knob's radius is 10, which leaves a 3 pixel rim. Its centre stays 13
    // from either end, so it travels 18 across the 44 wide track.
    const float r = h / 2 - 3;
    const ImVec2 knob(toggle.isOn ? max.x - h / 2 : min.x + h / 2, min.y + h / 2);
    dl->AddCircleFilled(ImVec2(knob.x, knob.y + 1), r, Theme::ToU32(palette_->shadow, alpha * 0.15f));
    dl->AddCircleFilled(knob, r, Theme::ToU32(Colors::White, alpha));
    if (hovered) DrawStateRing(ImRect(min, max), h / 2, alpha, false, palette_->focusRing);
    if (FocusRingOn(node.id())) DrawStateRing(ImRect(min, max), h / 2, alpha, true, palette_->focusRing);
}

// Opens an ImGui child window for scrolling, to be closed by EndScroll with the returned frame.
// Views are numbered in drawing order, and ImGui keeps the scroll position per number, so a change
// of owner must reset it. With no scrollbar or node the view still scrolls but reports nothing.
WidgetControls::ScrollFrame WidgetControls::BeginScroll(ObjectId owner, Node* node, const Scrollbar* scrollbar,
                                                        const ImRect& rect, float contentHeight) {
    const int slot = nextSlot_++;
    if (static_cast<int>(slotOwners_.size()) <= slot) slotOwners_.resize(static_cast<std::size_t>(slot) + 1, 0);
    const bool newOwner = slotOwners_[static_cast<std::size_t>(slot)] != owner;
    slotOwners_[static_cast<std::size_t>(slot)] = owner;

    ScrollState* state = nullptr;
    if (scrollbar && node) {
        auto [it, created] = scrolls_.try_emplace(node->id());
        state = &it->second;
        if (created || newOwner || scrollbar->value != state->modelValue) {
            // Set by the logic (or new): the view follows for a few frames,
            // until ImGui knows the content size the value is a fraction of.
            state->modelValue = scrollbar->value;
            state->applyFrames = 3;
        }
    }
    if (newOwner) ImGui::SetNextWindowScroll(ImVec2(0, 0));

    ImGui::PushID(slot);
    ImGui::SetCursorScreenPos(rect.Min);
    ImGui::BeginChild("##scroll", ImMax(rect.GetSize(), ImVec2(1, 1)), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground);
    // The cursor position already includes the scroll offset, so content placed relative to origin
    // moves with the view.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float y = ImGui::GetScrollY(), maxY = ImGui::GetScrollMaxY();

    if (state) {
        if (state->applyFrames > 0) {
            // The value runs the other way from ImGui's offset: 1 is the top and 0 the bottom.
            // With 400 pixels to scroll, 0.25 becomes an offset of 300.
            ImGui::SetScrollY(std::round((1 - std::clamp(scrollbar->value, 0.0f, 1.0f)) * maxY));
            --state->applyFrames;
        } else if (std::abs(y - state->lastScrollY) > 0.5f) {
            // Moved by the user: report the new value.
            const float value = maxY > 0 ? std::clamp(1 - y / maxY, 0.0f, 1.0f) : 1.0f;
            if (value != scrollbar->value) actions_.Scroll(*node, value);
            // Storing the reported value means that, once the queued action has written it to the
            // scrollbar, the next frame sees no change by the logic and does not push the view
            // back.
            state->modelValue = value;
        }
        state->lastScrollY = y;
    }
    return {origin, rect, contentHeight};
}

// Must follow the content of the matching BeginScroll while its child window is still open.
void WidgetControls::EndScroll(const ScrollFrame& frame) {
    // The content's extent is what ImGui scrolls over.
    ImGui::SetCursorScreenPos(frame.origin);
    ImGui::Dummy(ImVec2(1, std::max(frame.contentHeight, 1.0f)));

    const float y = ImGui::GetScrollY(), maxY = ImGui::GetScrollMaxY();
    // Besides hiding the indicator when nothing scrolls, this keeps the division by maxY below
    // from dividing by zero.
    if (maxY > 0.5f) {
        // A thin indicator in place of a desktop scroll bar.
        const float h = frame.rect.GetHeight();
        // The thumb takes the visible share of the content: a view 300 high with 600 more to
        // scroll gets 300 * 300 / 900 = 100. Halfway down, its top is 3 + (300 - 6 - 100) * 0.5 =
        // 100 below the view's edge.
        const float thumb = std::max(28.0f, h * h / (h + maxY));
        const float top = frame.rect.Min.y + 3 + (h - 6 - thumb) * (y / maxY);
        const float x = frame.rect.Max.x - Theme::kScrollThumbWidth - 3;
        ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(x, top), ImVec2(x + Theme::kScrollThumbWidth, top + thumb),
                                                  Theme::ToU32(palette_->scrollThumb), Theme::kScrollThumbWidth / 2);
    }
    // Closes the child window before popping the slot id, the reverse of the order in BeginScroll.
    ImGui::EndChild();
    ImGui::PopID();
}
