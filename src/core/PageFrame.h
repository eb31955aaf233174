#pragma once
// The shared frame of every page: a full-size root that fades in (opacity
// group + PageController) with a padded body column.

#include <memory>
#include <string>

class Node;

namespace PageFrame {
std::unique_ptr<Node> Make(std::string name);
// The body column inside a frame made by Make().
Node& Body(Node& root);
}  // namespace PageFrame
