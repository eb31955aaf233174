#pragma once
// The retained widgets. A node holds at most one; the renderers draw them and
// the headless driver reads and drives them. Logic only sets fields.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Color.h"

enum class WidgetKind { Label, Picture, Button, InputField, Dropdown, Toggle, Scrollbar, OpacityGroup, VerticalLayout };

const char* WidgetKindName(WidgetKind kind);

class Widget {
public:
    virtual ~Widget() = default;
    virtual WidgetKind kind() const = 0;
};

template <class... Args>
class Event {
public:
    void AddListener(std::function<void(Args...)> fn) { listeners_.push_back(std::move(fn)); }
    void Invoke(Args... args) const {
        // Copy: a listener may add listeners or destroy the page it belongs to.
        auto copy = listeners_;
        for (auto& fn : copy) fn(args...);
    }
    bool empty() const { return listeners_.empty(); }

private:
    std::vector<std::function<void(Args...)>> listeners_;
};

struct Label final : Widget {
    static constexpr WidgetKind kKind = WidgetKind::Label;
    WidgetKind kind() const override { return kKind; }
    std::string text;
    Color color{0.13f, 0.13f, 0.15f, 1};
    float fontSize = 16;
    bool bold = false;
    bool wrap = true;
};

// Decoded RGBA8 pixels; shared by widgets, released when nothing holds them.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

struct Picture final : Widget {
    static constexpr WidgetKind kKind = WidgetKind::Picture;
    WidgetKind kind() const override { return kKind; }
    std::shared_ptr<const Image> image;  // null: draws the tint as a plain shape
    Color tint = Colors::White;
    float width = 48, height = 48;
    bool round = false;
};

struct Button final : Widget {
    static constexpr WidgetKind kKind = WidgetKind::Button;
    WidgetKind kind() const override { return kKind; }
    bool usable = true;
    Color tint = Colors::Accent;
    bool primary = false;  // Enter in a field of its form presses it (ui::FindPrimaryButton)
    Event<> onClick;
};

struct InputField final : Widget {
    static constexpr WidgetKind kKind = WidgetKind::InputField;
    WidgetKind kind() const override { return kKind; }
    std::string text;
    std::string placeholder;
    bool password = false;
    bool usable = true;
    int characterLimit = 0;  // 0: no limit
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    // Sets the text as a user edit does: fires both events.
    void UserEdit(std::string value) {
        text = std::move(value);
        onValueChanged.Invoke(text);
        onEndEdit.Invoke(text);
    }
};

struct Dropdown final : Widget {
    static constexpr WidgetKind kKind = WidgetKind::Dropdown;
    WidgetKind kind() const override { return kKind; }
    std::vector<std::string> options;
    int value = 0;
    Event<int> onValueChanged;
    void UserSelect(int index) {
        value = index;
        onValueChanged.Invoke(index);
    }
};

struct Toggle final : Widget {
    static constexpr WidgetKind kKind = WidgetKind::Toggle;
    WidgetKind kind() const override { return kKind; }
    bool isOn = false;
    std::string text;
    Event<bool> onValueChanged;
    void UserSet(bool on) {
        isOn = on;
        onValueChanged.Invoke(on);
    }
};

// value 1 is the top of the scrolled content, 0 the bottom.
struct Scrollbar final : Widget {
    static constexpr WidgetKind kKind = WidgetKind::Scrollbar;
    WidgetKind kind() const override { return kKind; }
    float value = 1;
    Event<float> onValueChanged;
};

// Multiplies the opacity of the node and everything under it.
struct OpacityGroup final : Widget {
    static constexpr WidgetKind kKind = WidgetKind::OpacityGroup;
    WidgetKind kind() const override { return kKind; }
    float alpha = 1;
};

// Stacks its children. Layout is computed by the renderer every frame; a
// switch off and on (Relayout) counts as a new layout pass so a renderer that
// caches positions knows to lay the children out again.
struct VerticalLayout final : Widget {
    static constexpr WidgetKind kKind = WidgetKind::VerticalLayout;
    WidgetKind kind() const override { return kKind; }
    float paddingBottom = 0;  // under the last child
    float spacing = 8;
    bool enabled = true;
    std::uint64_t layoutGeneration = 0;
    void SetEnabled(bool on) {
        if (on && !enabled) ++layoutGeneration;
        enabled = on;
    }
    void Relayout() {
        SetEnabled(false);
        SetEnabled(true);
    }
};
