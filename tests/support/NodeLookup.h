#pragma once
// Lookups of template nodes, widgets and components for tests, which fail the
// one test that made them, with the name and where it was looked for, instead
// of handing back a null that ends the whole run when it is dereferenced.
//
// A failed lookup throws NodeLookupError. GoogleTest catches an exception
// escaping a test body (or its fixture's SetUp) and fails that test alone:
// "C++ exception with description "no node "buttonRate" under RateUsBanner"
// thrown in the test body", then runs the next test. An exception is used
// rather than ADD_FAILURE and a stand-in widget because these helpers return
// references: the test must stop at the failed lookup, as after a fatal
// assertion, and not go on pressing and reading a stand-in that would pile up
// failures unrelated to the fault. In a test's own component the engine
// catches and logs the exception instead, and the test fails by its checks.

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Builder.h"
#include "platform/ui/Widget.h"

class NodeLookupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The names from the node's top root down to it: "RateUsBanner/panelCard/buttonRate".
inline std::string NodePath(const Node& node) {
    std::string path = node.name();
    for (const Node* up = node.parent(); up; up = up->parent()) path = up->name() + "/" + path;
    return path;
}

[[noreturn]] inline void FailLookup(std::string what) {
    throw NodeLookupError(std::move(what));
}

// The first descendant of that name, depth-first.
inline Node& NodeAt(Node& root, std::string_view name) {
    if (Node* found = root.Find(name)) return *found;
    FailLookup("no node \"" + std::string(name) + "\" under " + NodePath(root));
}

// The same where the root itself may be missing (no page open, a popup closed).
inline Node& NodeAt(Node* root, std::string_view name) {
    if (!root) FailLookup("no node \"" + std::string(name) + "\": the root to look under is missing");
    return NodeAt(*root, name);
}

// The index-th (from 0) descendant of that name, as the driver's "name[index]".
inline Node& NodeAt(Node& root, std::string_view name, std::size_t index) {
    std::vector<Node*> all = root.FindAll(name);
    if (index < all.size()) return *all[index];
    FailLookup("no node \"" + std::string(name) + "[" + std::to_string(index) + "]\" under " + NodePath(root) +
               ": there are " + std::to_string(all.size()));
}

namespace node_lookup_detail {

// "a label", "an input".
inline std::string WithArticle(WidgetKind kind) {
    const std::string name = WidgetKindName(kind);
    return (std::string_view("aeiou").find(name.front()) != std::string_view::npos ? "an " : "a ") + name;
}

}  // namespace node_lookup_detail

// The node's own widget, which must be of kind W.
template <class W>
W& WidgetOf(Node& node) {
    if (W* widget = node.As<W>()) return *widget;
    const std::string want = node_lookup_detail::WithArticle(W::kKind);
    if (!node.widget()) FailLookup(NodePath(node) + " is a plain node, not " + want);
    FailLookup(NodePath(node) + " is " + node_lookup_detail::WithArticle(node.widget()->kind()) + ", not " + want);
}

// The same for a handle that may be null (a menu button, a bound node).
template <class W>
W& WidgetOf(Node* node) {
    if (!node) FailLookup("no " + std::string(WidgetKindName(W::kKind)) + ": its node is missing");
    return WidgetOf<W>(*node);
}

template <class W>
W& WidgetAt(Node& root, std::string_view name) {
    return WidgetOf<W>(NodeAt(root, name));
}

template <class W>
W& WidgetAt(Node* root, std::string_view name) {
    return WidgetOf<W>(NodeAt(root, name));
}

namespace node_lookup_detail {

template <class C>
std::string TypeName() {
    if constexpr (requires { C::kTypeName; }) {
        return std::string(C::kTypeName);
    } else {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> readable(
            abi::__cxa_demangle(typeid(C).name(), nullptr, nullptr, &status), std::free);
        return status == 0 ? readable.get() : typeid(C).name();
    }
}

}  // namespace node_lookup_detail

// The node's component of type C (or derived from it).
template <class C>
C& ComponentOf(Node& node) {
    if (C* component = node.GetComponent<C>()) return *component;
    FailLookup(NodePath(node) + " has no " + node_lookup_detail::TypeName<C>() + " component");
}

template <class C>
C& ComponentOf(Node* node) {
    if (!node) FailLookup("no " + node_lookup_detail::TypeName<C>() + ": its node is missing");
    return ComponentOf<C>(*node);
}

// The node that carries a tag, e.g. the application object ("Controller").
inline Node& NodeWithTag(const Engine& engine, std::string_view tag) {
    if (Node* found = engine.FindWithTag(tag)) return *found;
    FailLookup("no node tagged \"" + std::string(tag) + "\"");
}

// The label of a button: its first child's Label.
inline Label& ButtonLabelOf(Node& button) {
    if (Label* label = ui::ButtonLabel(button)) return *label;
    FailLookup(NodePath(button) + " has no label as its first child");
}

// What a node shows as text: a label's, an input field's, a toggle's, or the
// label's of a button.
inline const std::string& TextOf(Node& node) {
    if (Label* l = node.As<Label>()) return l->text;
    if (InputField* f = node.As<InputField>()) return f->text;
    if (Toggle* t = node.As<Toggle>()) return t->text;
    if (node.As<Button>()) return ButtonLabelOf(node).text;
    FailLookup(NodePath(node) + " shows no text");
}

inline const std::string& TextAt(Node& root, std::string_view name) {
    return TextOf(NodeAt(root, name));
}

inline const std::string& TextAt(Node* root, std::string_view name) {
    return TextOf(NodeAt(root, name));
}

// Presses a button as a user would, and as the driver's "press" does: the
// button must be shown and usable, else the test fails naming it.
inline void Press(Node& button) {
    Button& b = WidgetOf<Button>(button);
    if (!button.ActiveInHierarchy()) FailLookup(NodePath(button) + " is hidden: it cannot be pressed");
    if (!b.usable) FailLookup(NodePath(button) + " is unusable: it cannot be pressed");
    b.onClick.Invoke();
}

// The same for a handle that may be null (a menu button).
inline void Press(Node* button) {
    if (!button) FailLookup("no button to press: its node is missing");
    Press(*button);
}

inline void Press(Node& root, std::string_view name) {
    Press(NodeAt(root, name));
}

inline void Press(Node* root, std::string_view name) {
    Press(NodeAt(root, name));
}

// Fires a button's click whatever its state: for the handlers' own guards
// (a second tap that arrives while the popup fades) and for buttons that the
// test presses on behalf of code rather than a user.
inline void Click(Node& button) {
    WidgetOf<Button>(button).onClick.Invoke();
}

inline void Click(Node& root, std::string_view name) {
    WidgetAt<Button>(root, name).onClick.Invoke();
}

inline void Click(Node* root, std::string_view name) {
    WidgetAt<Button>(root, name).onClick.Invoke();
}
