#pragma once
// A node of the retained scene: a name, an optional tag, a visible flag, the
// children and components it owns, and at most one widget.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/Style.h"
#include "platform/ui/Widget.h"

class Engine;

class Node {
public:
    explicit Node(std::string name);
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    const std::string& name() const { return name_; }
    ObjectId id() const { return id_; }
    Node* parent() const { return parent_; }
    Engine* engine() const { return engine_; }

    std::string tag;
    bool visible = true;
    // Higher draws later (on top) among siblings and among popups.
    int drawOrder = 0;
    // A position set by logic in the interface's screen units (the menu bar's
    // height over the banner). Layout does not read it: the renderers stack
    // the banner under the menu themselves.
    struct Position {
        float x = 0, y = 0, z = 0;
    } position;
    // A fraction of its box that the node is drawn in, anchored at the top
    // left: layout gives it its full box, the renderers draw the node in
    // that part of it and cut its subtree there (a progress bar's filled
    // part is a bar scaled in x). Zero, negative or not a number: not drawn.
    struct Scale {
        float x = 1, y = 1;
        friend bool operator==(const Scale&, const Scale&) = default;
    } scale;
    Style style;

    // SetActive semantics: a node is active when it and all ancestors are visible.
    bool ActiveInHierarchy() const;

    // --- children ---
    Node& AddChild(std::unique_ptr<Node> child);
    Node& AddChild(std::string name) { return AddChild(std::make_unique<Node>(std::move(name))); }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    Node* FirstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
    // Depth-first search among the descendants (not this node itself).
    Node* Find(std::string_view name);
    // Every descendant of that name, depth-first order.
    std::vector<Node*> FindAll(std::string_view name);

    // --- widget ---
    template <class W, class... Args>
    W& SetWidget(Args&&... args) {
        auto w = std::make_unique<W>(std::forward<Args>(args)...);
        W& ref = *w;
        widget_ = std::move(w);
        return ref;
    }
    Widget* widget() const { return widget_.get(); }
    template <class W>
    W* As() const {
        return (widget_ && widget_->kind() == W::kKind) ? static_cast<W*>(widget_.get()) : nullptr;
    }

    // --- components ---
    template <class C, class... Args>
    C& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, C>);
        auto c = std::make_unique<C>(std::forward<Args>(args)...);
        C& ref = *c;
        AttachComponent(std::move(c));
        return ref;
    }
    template <class C>
    C* GetComponent() const {
        for (auto& c : components_)
            if (auto* p = dynamic_cast<C*>(c.get())) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    void AttachComponent(std::unique_ptr<Component> c);
    void AttachTo(Engine& engine);  // assigns ids and registers components, recursively
    void DetachFrom();              // unregisters, recursively

    std::string name_;
    ObjectId id_ = 0;
    Node* parent_ = nullptr;
    Engine* engine_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::unique_ptr<Widget> widget_;
};
