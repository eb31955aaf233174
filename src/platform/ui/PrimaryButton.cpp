/*
 * Climbs from the field through its ancestors, searching the shown subtree at each level, and
 * stops at the first marked button even when it cannot be pressed, so an outer form's button is
 * not used instead.
 */
#include "platform/ui/PrimaryButton.h"

#include "platform/engine/Node.h"
#include "platform/ui/Widget.h"

namespace ui {

namespace {

// Depth first, skipping hidden subtrees and the branch already searched.
Node* FindIn(Node& node, const Node* skip) {
    if (&node == skip || !node.visible) return nullptr;
    if (auto* b = node.As<Button>(); b && b->primary) return &node;
    for (const auto& child : node.children())
        if (Node* found = FindIn(*child, skip)) return found;
    return nullptr;
}

}  // namespace

Node* FindPrimaryButton(Node& field) {
    const Node* searched = nullptr;
    for (Node* n = &field; n; n = n->parent()) {
        if (Node* found = FindIn(*n, searched))
            return found->As<Button>()->usable && found->ActiveInHierarchy() ? found : nullptr;
        // This subtree held no match, so the parent's search can skip it.
        searched = n;
    }
    return nullptr;
}

}  // namespace ui
