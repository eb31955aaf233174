#pragma once
// The shared frame of every popup: a root with an opacity group (for the
// fade-out) holding a centred white card.

#include <memory>
#include <string>

class Node;

namespace PopupFrame {
std::unique_ptr<Node> Make(std::string name);
// The card inside a frame made by Make().
Node& Card(Node& root);
}  // namespace PopupFrame
