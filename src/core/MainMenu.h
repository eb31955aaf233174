#pragma once
// The bottom menu bar: Home, Earn, Store, History, Profile.

#include <memory>

class Node;

namespace MainMenu {
std::unique_ptr<Node> Template();
}
