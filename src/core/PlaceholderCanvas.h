#pragma once
// Stands in for a page whose feature is not built yet: it shows the page's
// title and says so, instead of an empty screen.

#include <memory>
#include <string>

class Node;

namespace PlaceholderCanvas {
std::unique_ptr<Node> Template(std::string pageName, std::string title);
}
