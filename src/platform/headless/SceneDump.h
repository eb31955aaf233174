#pragma once
// The scene as one line of compact JSON, for `dump`:
//   {"frame":N,"unix":T,"page":"home","page_node":{…},"popups":[{…},…],"menu":{…}}
// popups bottom to top (drawing order); a missing page, page name or menu is
// null. A node is
//   {"name","kind","visible","text","usable","color":[r,g,b,a],"image":[w,h],"alpha","value","options",
//    "scale":[x,y],"children":[…]}
// with only the members that apply:
//   kind      WidgetKindName(), or "node" for a plain node
//   visible   the node's own flag (not its ancestors')
//   text      labels, buttons (their label's), input fields, toggles;
//             password fields show one '*' per character
//   usable    buttons, input fields
//   color     labels (colour), buttons and pictures (tint)
//   image     pictures: the size in pixels of the image they hold, or null
//             when they hold none (they draw their tint as a plain shape)
//   alpha     opacity groups
//   value     dropdowns (index), toggles (on), scrollbars (position)
//   options   dropdowns
//   scale     nodes whose scale is not 1, 1
//   children  every node, possibly empty
// Nodes whose destruction is pending are left out, as paths skip them.

#include <optional>
#include <string>

class Engine;
class Node;

class SceneDump {
public:
    static std::string Scene(const Engine& engine, const std::optional<std::string>& pageName);
    static std::string Subtree(const Engine& engine, Node& node);
};
