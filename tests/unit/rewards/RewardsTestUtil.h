#pragma once
// Small helpers for finding popups in the rewards tests.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Builder.h"
#include "support/NodeLookup.h"

namespace rewards_test {

// The topmost open popup of that root name, or null.
inline Node* FindPopup(Engine& engine, std::string_view name) {
    Node* found = nullptr;
    for (Node* root : engine.Roots(Layer::Popup))
        if (root->name() == name && !engine.IsDestroyPending(*root)) found = root;
    return found;
}

// The topmost open popup of that root name; fails the test when none is open.
inline Node& PopupNamed(Engine& engine, std::string_view name) {
    if (Node* found = FindPopup(engine, name)) return *found;
    FailLookup("no open popup " + std::string(name));
}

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
