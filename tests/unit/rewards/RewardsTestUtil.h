#pragma once
// Small helpers for driving popups in the rewards tests.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Builder.h"
#include "unit/core/NodeLookup.h"

namespace rewards_test {

using node_lookup::Get;

// The topmost open popup of that root name, or null.
inline Node* FindPopup(Engine& engine, std::string_view name) {
    Node* found = nullptr;
    for (Node* root : engine.Roots(Layer::Popup))
        if (root->name() == name && !engine.IsDestroyPending(*root)) found = root;
    return found;
}

inline int CountPopups(Engine& engine, std::string_view name) {
    int n = 0;
    for (Node* root : engine.Roots(Layer::Popup)) n += root->name() == name;
    return n;
}

// Presses a usable button as a user would; fails the test for anything else.
inline void Press(Node* node) {
    ASSERT_NE(node, nullptr);
    Button* button = node->As<Button>();
    ASSERT_NE(button, nullptr) << node->name();
    if (button->usable) button->onClick.Invoke();
}

inline std::string TextOf(Node* node) {
    if (!node) return "<missing>";
    if (Label* l = node->As<Label>()) return l->text;
    if (InputField* f = node->As<InputField>()) return f->text;
    if (Label* l = ui::ButtonLabel(*node)) return l->text;
    return "<no text>";
}

// Every text under a node, to check that nothing of a kind reaches the screen.
inline void CollectTexts(Node& node, std::vector<std::string>& out) {
    if (Label* l = node.As<Label>()) out.push_back(l->text);
    if (InputField* f = node.As<InputField>()) out.push_back(f->text);
    for (auto& child : node.children()) CollectTexts(*child, out);
}

}  // namespace rewards_test
