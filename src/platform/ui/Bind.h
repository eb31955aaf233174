#pragma once
// The one way a page, popup or card reaches the nodes of its template.
//
// How a script is written: its handles are bound in Awake(), which runs when
// the template is instantiated and its whole subtree exists, so a popup that
// is created and handed its record in the same frame ("create, then
// Define(record)") already has them. Work that depends on the state (texts,
// visibility, requests) belongs in Start() or Define(), never in Awake().
//
// A name that is missing, or a node of another kind, is an error line naming
// the template and the node ("Binding: RateUsBanner has no button named
// \"buttonRate\""), logged at bind time rather than discovered as a dead
// button. The result is null (or an empty list) and callers stay safe.

#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Node.h"
#include "platform/ui/Widget.h"

namespace ui {

namespace detail {
void ReportMissing(Node& root, std::string_view what, std::string_view name);
void ReportWrongKind(Node& root, std::string_view name, std::string_view wanted, std::string_view found);
void ReportNoComponent(Node& root, std::string_view name, std::string_view component);

template <class T>
inline std::string_view KindName() {
    if constexpr (std::is_same_v<T, Node>)
        return "node";
    else if constexpr (std::is_base_of_v<Component, T>)
        return T::kTypeName;
    else
        return WidgetKindName(T::kKind);
}

// What a bound node gives for T: the node itself, its widget of kind T, or
// its component of type T; null (with an error line) when it has none.
template <class T>
T* Take(Node& root, Node& n, std::string_view name) {
    if constexpr (std::is_same_v<T, Node>) {
        return &n;
    } else if constexpr (std::is_base_of_v<Component, T>) {
        T* c = n.GetComponent<T>();
        if (!c) ReportNoComponent(root, name, T::kTypeName);
        return c;
    } else {
        T* w = n.As<T>();
        if (!w)
            ReportWrongKind(root, name, WidgetKindName(T::kKind),
                            n.widget() ? WidgetKindName(n.widget()->kind()) : "plain node");
        return w;
    }
}
}  // namespace detail

// The first node of that name below root (depth-first), as T: Node, a widget
// type (Button, Label, …) or a component type.
template <class T>
T* Bind(Node& root, std::string_view name) {
    Node* n = root.Find(name);
    if (!n) {
        detail::ReportMissing(root, detail::KindName<T>(), name);
        return nullptr;
    }
    return detail::Take<T>(root, *n, name);
}

// Every node of that name, depth-first (the slots of a list field). An empty
// result is an error: a list field always has slots.
template <class T>
std::vector<T*> BindAll(Node& root, std::string_view name) {
    std::vector<T*> out;
    for (Node* n : root.FindAll(name))
        if (T* t = detail::Take<T>(root, *n, name)) out.push_back(t);
    if (out.empty()) detail::ReportMissing(root, detail::KindName<T>(), name);
    return out;
}

// Binds a button and runs `action` on each click; returns the button.
template <class F>
Button* OnClick(Node& root, std::string_view name, F&& action) {
    Button* b = Bind<Button>(root, name);
    if (b) b->onClick.AddListener(std::forward<F>(action));
    return b;
}

}  // namespace ui
