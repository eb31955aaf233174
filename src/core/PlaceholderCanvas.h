#pragma once
// Stands in for a page whose feature is not built yet: it shows the page's
// title and says so, instead of an empty screen.

#include <memory>
#include <string>
#include <vector>

class Node;

namespace PlaceholderCanvas {

// A navigation button the placeholder keeps from the real page's template.
struct NavLink {
    std::string node;   // e.g. "navAboutUs"
    std::string label;
    std::string page;
};

std::unique_ptr<Node> Template(std::string pageName, std::string title, std::vector<NavLink> links = {});

}  // namespace PlaceholderCanvas
