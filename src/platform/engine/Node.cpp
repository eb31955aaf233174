/*
 * Builds and searches the node tree and keeps it in step with the engine. A tree can be put
 * together detached; attaching it registers the nodes and components already there, and later
 * additions register at once.
 */
#include "platform/engine/Node.h"

#include "platform/engine/Engine.h"

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() = default;

bool Node::ActiveInHierarchy() const {
    // One hidden ancestor is enough to make the node inactive.
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible) return false;
    return true;
}

Node& Node::AddChild(std::unique_ptr<Node> child) {
    Node& ref = *child;
    child->parent_ = this;
    children_.push_back(std::move(child));
    if (engine_) ref.AttachTo(*engine_);
    return ref;
}

Node* Node::Find(std::string_view name) {
    for (auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (Node* found = c->Find(name)) return found;
    }
    return nullptr;
}

static void CollectAll(Node& n, std::string_view name, std::vector<Node*>& out) {
    for (auto& c : n.children()) {
        if (c->name() == name) out.push_back(c.get());
        CollectAll(*c, name, out);
    }
}

std::vector<Node*> Node::FindAll(std::string_view name) {
    std::vector<Node*> out;
    CollectAll(*this, name, out);
    return out;
}

void Node::AttachComponent(std::unique_ptr<Component> c) {
    c->node_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    if (engine_) engine_->Register(ref);
}

void Node::AttachTo(Engine& engine) {
    engine_ = &engine;
    engine.Register(*this);
    // The node is registered first because registering a component runs its Awake(), which may use
    // the engine and the node's id. The children are attached only afterwards.
    for (auto& c : components_) engine.Register(*c);
    for (auto& child : children_) child->AttachTo(engine);
}

// Frees nothing: the null engine_ marks the node for the engine, which then erases it from its
// parent or the roots.
void Node::DetachFrom() {
    if (!engine_) return;
    for (auto& child : children_) child->DetachFrom();
    for (auto& c : components_) engine_->Unregister(*c);
    engine_->Unregister(*this);
    engine_ = nullptr;
}

Engine& Component::engine() const { return *node_->engine(); }
