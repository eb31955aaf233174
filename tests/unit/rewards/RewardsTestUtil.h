#pragma once
// Small helpers for the rewards tests.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Widget.h"

namespace rewards_test {

// Every popup of that root name, one destroyed in this frame included: a
// second popup opened by a double tap counts even while it goes.
inline int CountPopups(Engine& engine, std::string_view name) {
    int n = 0;
    for (Node* root : engine.Roots(Layer::Popup)) n += root->name() == name;
    return n;
}

// Every text under a node, to check that nothing of a kind reaches the screen.
inline void CollectTexts(Node& node, std::vector<std::string>& out) {
    if (Label* l = node.As<Label>()) out.push_back(l->text);
    if (InputField* f = node.As<InputField>()) out.push_back(f->text);
    for (auto& child : node.children()) CollectTexts(*child, out);
}

}  // namespace rewards_test
