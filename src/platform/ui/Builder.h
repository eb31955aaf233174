#pragma once
// Small constructors for template builder functions. Each returns a detached
// node tree; a template adds them to its parents with Node::AddChild.

#include <memory>
#include <string>

#include "platform/engine/Node.h"
#include "platform/ui/Widget.h"

namespace ui {

// A plain container: children stacked top to bottom.
std::unique_ptr<Node> Panel(std::string name, Style style = {});
// A white card with rounded corners and inner padding.
std::unique_ptr<Node> Card(std::string name);
// A container laying its children side by side in equal shares.
std::unique_ptr<Node> Row(std::string name, float spacing = 8);

std::unique_ptr<Node> Text(std::string name, std::string text, float fontSize = 16, Color color = Colors::Text,
                           Align align = Align::Start, bool bold = false);
// A page or popup title.
std::unique_ptr<Node> Title(std::string name, std::string text, Align align = Align::Center);

// A button whose first child is its label ("text"): by default the filled
// primary button of its screen.
std::unique_ptr<Node> MakeButton(std::string name, std::string label, Color tint = Colors::Primary,
                                 Color labelColor = Colors::OnPrimary);
// A secondary action: a light wash of the accent with an accent label.
std::unique_ptr<Node> TonalButton(std::string name, std::string label);
// A quiet action (cancel, discard): a border, no colour.
std::unique_ptr<Node> OutlinedButton(std::string name, std::string label);
// An action that deletes for good: red.
std::unique_ptr<Node> DestructiveButton(std::string name, std::string label);
// A button drawn as a link: no fill, accent-coloured label.
std::unique_ptr<Node> LinkButton(std::string name, std::string label);
// A bottom-menu item: an icon over a label that never wraps.
std::unique_ptr<Node> NavItem(std::string name, std::string label, Icon icon, Color tint);

std::unique_ptr<Node> Input(std::string name, std::string placeholder, bool password = false);
std::unique_ptr<Node> MakeDropdown(std::string name, std::vector<std::string> options = {});
std::unique_ptr<Node> MakeToggle(std::string name, std::string text, bool on = false);
std::unique_ptr<Node> MakePicture(std::string name, float width, float height, Color tint = Colors::White,
                                  bool round = false);
std::unique_ptr<Node> MakeScrollbar(std::string name);
std::unique_ptr<Node> MakeVerticalLayout(std::string name, float paddingBottom = 0, float spacing = 8);

// Gives a node an opacity group (pages and forms that fade).
OpacityGroup& AddOpacityGroup(Node& node, float alpha = 1);

// The label of a button node: its first child's Label, or null.
Label* ButtonLabel(Node& button);
// Makes a button usable or not and sets its label's text (a null node is ignored).
void SetButton(Node* button, bool usable, const std::string& text);

}  // namespace ui
