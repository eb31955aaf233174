#pragma once
// Looks up a node of a template in a test. A missing node, or one of another
// kind, throws an error naming it, so GoogleTest fails that one test instead
// of the whole run crashing on a null pointer.

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/Node.h"

namespace node_lookup {

// The first node of that name under root, as the node itself or its widget.
template <class T = Node>
T& Get(Node* root, std::string_view name) {
    if (!root) throw std::runtime_error("no root to look up \"" + std::string(name) + "\" in");
    Node* n = root->Find(name);
    if (!n) throw std::runtime_error(root->name() + " has no node named \"" + std::string(name) + "\"");
    if constexpr (std::is_same_v<T, Node>) {
        return *n;
    } else {
        T* widget = n->As<T>();
        if (!widget)
            throw std::runtime_error("\"" + std::string(name) + "\" in " + root->name() + " is of another kind");
        return *widget;
    }
}

}  // namespace node_lookup
