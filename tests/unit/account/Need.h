#pragma once
// Lookups for the account tests: a node a test needs and cannot find, or one
// of another kind, fails that one test (GoogleTest reports the exception)
// instead of crashing the whole run.

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/Node.h"
#include "platform/ui/Builder.h"
#include "platform/ui/Widget.h"

namespace accounttest {

inline Node& Need(Node& root, std::string_view name) {
    Node* n = root.Find(name);
    if (!n) throw std::runtime_error(root.name() + " has no node named \"" + std::string(name) + "\"");
    return *n;
}

template <class T>
T& Need(Node& root, std::string_view name) {
    T* widget = Need(root, name).As<T>();
    if (!widget)
        throw std::runtime_error(root.name() + ": \"" + std::string(name) + "\" is no " + WidgetKindName(T::kKind));
    return *widget;
}

// The text of a button's label.
inline const std::string& LabelText(Node& root, std::string_view name) {
    Label* label = ui::ButtonLabel(Need(root, name));
    if (!label) throw std::runtime_error(root.name() + ": button \"" + std::string(name) + "\" has no label");
    return label->text;
}

}  // namespace accounttest
