/*
 * Builds detached node trees for templates: a function allocates a node, fills in its style or its
 * one widget, and hands ownership to the caller. Card and Row go through Panel, Title through
 * Text, and the styled buttons through StyledButton to MakeButton. MakeButton puts the label in as
 * first child, and that position is what ButtonLabel, NavItem and SetButton depend on.
 */
#include "platform/ui/Builder.h"

namespace ui {

std::unique_ptr<Node> Panel(std::string name, Style style) {
    auto n = std::make_unique<Node>(std::move(name));
    n->style = style;
    return n;
}

// Surface is a theme token, so Palette::Fill turns the card into the dark surface instead of
// leaving it white.
std::unique_ptr<Node> Card(std::string name) {
    Style s;
    s.background = Colors::Surface;
    s.rounding = 14;
    s.padding = 14;
    s.spacing = 8;
    return Panel(std::move(name), s);
}

std::unique_ptr<Node> Row(std::string name, float spacing) {
    Style s;
    s.row = true;
    s.spacing = spacing;
    return Panel(std::move(name), s);
}

std::unique_ptr<Node> Text(std::string name, std::string text, float fontSize, Color color, Align align, bool bold) {
    auto n = std::make_unique<Node>(std::move(name));
    auto& l = n->SetWidget<Label>();
    l.text = std::move(text);
    l.fontSize = fontSize;
    l.color = color;
    l.bold = bold;
    // Alignment lives in the node's style because Label has no field for it.
    n->style.align = align;
    return n;
}

std::unique_ptr<Node> Title(std::string name, std::string text, Align align) {
    return Text(std::move(name), std::move(text), 24, Colors::Text, align, true);
}

std::unique_ptr<Node> MakeButton(std::string name, std::string label, Color tint, Color labelColor) {
    auto n = std::make_unique<Node>(std::move(name));
    n->SetWidget<Button>().tint = tint;
    n->style.rounding = 10;
    // The label has to stay the first child: with another kind of node ahead of it, ButtonLabel
    // returns null and SetButton no longer changes the text.
    n->AddChild(Text("text", std::move(label), 16, labelColor, Align::Center, true));
    return n;
}

namespace {

// The look does not set any colours, so tint and label colour must be chosen to suit it.
std::unique_ptr<Node> StyledButton(std::string name, std::string label, Color tint, Color labelColor, ButtonLook look) {
    auto n = MakeButton(std::move(name), std::move(label), tint, labelColor);
    n->style.look = look;
    return n;
}

}  // namespace

// A Primary label goes through Palette::Ink to primaryText, which the dark theme lightens to stay
// readable on its dark tonal fill.
std::unique_ptr<Node> TonalButton(std::string name, std::string label) {
    return StyledButton(std::move(name), std::move(label), Colors::Tonal, Colors::Primary, ButtonLook::Tonal);
}

std::unique_ptr<Node> OutlinedButton(std::string name, std::string label) {
    return StyledButton(std::move(name), std::move(label), Colors::Surface, Colors::Text, ButtonLook::Outlined);
}

std::unique_ptr<Node> DestructiveButton(std::string name, std::string label) {
    return StyledButton(std::move(name), std::move(label), Colors::Danger, Colors::OnPrimary, ButtonLook::Destructive);
}

std::unique_ptr<Node> LinkButton(std::string name, std::string label) {
    return StyledButton(std::move(name), std::move(label), Colors::Clear, Colors::Primary, ButtonLook::Link);
}

// The tint is passed as label colour too, so icon and label match; recolouring an item later means
// changing both the button's tint and its label's colour.
std::unique_ptr<Node> NavItem(std::string name, std::string label, Icon icon, Color tint) {
    auto n = StyledButton(std::move(name), std::move(label), tint, tint, ButtonLook::Nav);
    n->style.icon = icon;
    // Not null here, since MakeButton has just added a Label as first child.
    Label* text = ButtonLabel(*n);
    text->fontSize = 14;
    text->wrap = false;
    return n;
}

std::unique_ptr<Node> Input(std::string name, std::string placeholder, bool password) {
    auto n = std::make_unique<Node>(std::move(name));
    auto& f = n->SetWidget<InputField>();
    f.placeholder = std::move(placeholder);
    f.password = password;
    return n;
}

std::unique_ptr<Node> MakeDropdown(std::string name, std::vector<std::string> options) {
    auto n = std::make_unique<Node>(std::move(name));
    // The selection keeps its default of 0, the first option if there is one.
    n->SetWidget<Dropdown>().options = std::move(options);
    return n;
}

std::unique_ptr<Node> MakeToggle(std::string name, std::string text, bool on) {
    auto n = std::make_unique<Node>(std::move(name));
    auto& t = n->SetWidget<Toggle>();
    t.text = std::move(text);
    // Written directly rather than through UserSet, so onValueChanged does not fire for the
    // initial state.
    t.isOn = on;
    return n;
}

std::unique_ptr<Node> MakePicture(std::string name, float width, float height, Color tint, bool round) {
    auto n = std::make_unique<Node>(std::move(name));
    auto& p = n->SetWidget<Picture>();
    p.width = width;
    p.height = height;
    // The image stays null, so the tint is drawn as a plain shape until one is assigned.
    p.tint = tint;
    p.round = round;
    return n;
}

std::unique_ptr<Node> MakeScrollbar(std::string name) {
    auto n = std::make_unique<Node>(std::move(name));
    n->SetWidget<Scrollbar>();
    return n;
}

std::unique_ptr<Node> MakeVerticalLayout(std::string name, float paddingBottom, float spacing) {
    auto n = std::make_unique<Node>(std::move(name));
    auto& v = n->SetWidget<VerticalLayout>();
    v.paddingBottom = paddingBottom;
    v.spacing = spacing;
    // The same spacing is held by the widget and by the style; a later change to one does not
    // reach the other.
    n->style.spacing = spacing;
    return n;
}

// A node holds at most one widget, so the group belongs on a node that needs no other, such as a
// Panel.
OpacityGroup& AddOpacityGroup(Node& node, float alpha) {
    auto& g = node.SetWidget<OpacityGroup>();
    g.alpha = alpha;
    return g;
}

Label* ButtonLabel(Node& button) {
    Node* first = button.FirstChild();
    return first ? first->As<Label>() : nullptr;
}

// The two updates are independent: a node that is not a Button still gets its label text replaced,
// and a button without a label still changes its usable state.
void SetButton(Node* button, bool usable, const std::string& text) {
    if (!button) return;
    if (auto* b = button->As<Button>()) b->usable = usable;
    if (Label* label = ButtonLabel(*button)) label->text = text;
}

}  // namespace ui
