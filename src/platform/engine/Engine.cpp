#include "platform/engine/Engine.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "platform/Platform.h"

Engine::Engine(Platform& platform) : platform_(platform) {}

Engine::~Engine() {
    // Tear down roots newest first so popups go before the page they cover.
    while (!roots_.empty()) {
        roots_.back().node->DetachFrom();
        roots_.pop_back();
    }
}

Node& Engine::Instantiate(std::unique_ptr<Node> root, Layer layer) {
    Node& ref = *root;
    roots_.push_back(Root{layer, std::move(root)});
    ref.AttachTo(*this);
    return ref;
}

void Engine::Destroy(Node& node) {
    if (node.engine_ != this) return;
    if (pendingDestroySet_.insert(node.id()).second) pendingDestroy_.push_back(node.id());
}

bool Engine::IsDestroyPending(const Node& node) const { return pendingDestroySet_.contains(node.id()); }

bool Engine::IsAlive(ObjectId id) const { return nodes_.contains(id) || components_.contains(id); }

Node* Engine::NodeById(ObjectId id) const {
    auto it = nodes_.find(id);
    return it != nodes_.end() ? it->second : nullptr;
}

Component* Engine::ComponentById(ObjectId id) const {
    auto it = components_.find(id);
    return it != components_.end() ? it->second : nullptr;
}

static Node* FindTag(Node& n, std::string_view tag) {
    if (n.tag == tag) return &n;
    for (auto& c : n.children())
        if (Node* found = FindTag(*c, tag)) return found;
    return nullptr;
}

Node* Engine::FindWithTag(std::string_view tag) const {
    for (auto& r : roots_)
        if (Node* found = FindTag(*r.node, tag)) return found;
    return nullptr;
}

std::vector<Node*> Engine::Roots(Layer layer) const {
    std::vector<Node*> out;
    for (auto& r : roots_)
        if (r.layer == layer) out.push_back(r.node.get());
    return out;
}

std::vector<Node*> Engine::PopupsInDrawOrder() const {
    auto popups = Roots(Layer::Popup);
    std::stable_sort(popups.begin(), popups.end(),
                     [](const Node* a, const Node* b) { return a->drawOrder < b->drawOrder; });
    return popups;
}

void Engine::Register(Node& node) {
    node.id_ = NextId();
    nodes_.emplace(node.id_, &node);
}

void Engine::Unregister(Node& node) { nodes_.erase(node.id_); }

void Engine::Register(Component& c) {
    c.id_ = NextId();
    components_.emplace(c.id_, &c);
    c.updateSlot_ = updateOrder_.size();
    updateOrder_.push_back(&c);
    pendingStart_.push_back(c.id_);
    try {
        c.Awake();
    } catch (const std::exception& e) {
        platform_.log.Error(fmt::format("{} threw in Awake: {}", c.TypeName(), e.what()));
    }
}

void Engine::Unregister(Component& c) {
    components_.erase(c.id_);
    // The slot is known, so a page of thousands of components is unregistered
    // without searching the update order once per component.
    if (c.updateSlot_ < updateOrder_.size() && updateOrder_[c.updateSlot_] == &c) {
        updateOrder_[c.updateSlot_] = nullptr;
        ++nullSlots_;
    }
}

void Engine::RunStep(Component& c, bool start) {
    try {
        if (start)
            c.Start();
        else
            c.Update();
    } catch (const std::exception& e) {
        platform_.log.Error(fmt::format("{} threw in {}: {}", c.TypeName(), start ? "Start" : "Update", e.what()));
    } catch (...) {
        platform_.log.Error(fmt::format("{} threw in {}", c.TypeName(), start ? "Start" : "Update"));
    }
}

void Engine::Tick(float deltaSeconds) {
    deltaTime_ = deltaSeconds;
    backDown_ = backQueued_;
    backQueued_ = false;
    RunPendingStarts();  // 1. creation steps

    // 2. Per-frame steps, in creation order. Components added meanwhile are not started yet.
    const std::size_t count = updateOrder_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = updateOrder_[i];
        if (!c || !c->started_ || !c->enabled || !c->node().ActiveInHierarchy()) continue;
        RunStep(*c, false);
    }

    // 3. Deferred destruction.
    DestroyPending();
    ++frameCount_;
}

void Engine::RunPendingStarts() {
    // Components created while these run wait for the next frame.
    std::vector<ObjectId> starting;
    starting.swap(pendingStart_);
    std::vector<ObjectId> waiting;
    for (ObjectId id : starting) {
        auto it = components_.find(id);
        if (it == components_.end()) continue;
        Component& c = *it->second;
        if (c.started_) continue;
        if (!c.node().ActiveInHierarchy() || !c.enabled) {
            waiting.push_back(id);
            continue;
        }
        c.started_ = true;
        RunStep(c, true);
    }
    pendingStart_.insert(pendingStart_.begin(), waiting.begin(), waiting.end());
}

void Engine::DestroyPending() {
    while (!pendingDestroy_.empty()) {
        std::vector<ObjectId> batch;
        batch.swap(pendingDestroy_);
        pendingDestroySet_.clear();
        // Detach the whole batch first, then take the detached nodes out of
        // each parent in one pass: a list of thousands of cards destroyed one
        // by one is not searched and shifted once per card. Parents keep the
        // order they were first seen in (null stands for the roots), so
        // destruction order stays deterministic.
        std::vector<Node*> parents;
        std::unordered_set<Node*> seen;
        for (ObjectId id : batch) {
            auto it = nodes_.find(id);
            if (it == nodes_.end()) continue;  // already gone with an ancestor
            Node* node = it->second;
            node->DetachFrom();
            if (seen.insert(node->parent_).second) parents.push_back(node->parent_);
        }
        // A parent detached itself goes with its own ancestor. This is decided
        // before anything is freed: erasing frees whole subtrees, parents
        // listed here among them.
        std::erase_if(parents, [&](const Node* p) { return p && p->engine_ != this; });
        const auto detached = [](const Node* n) { return n->engine_ == nullptr; };
        for (Node* parent : parents) {
            if (parent)
                std::erase_if(parent->children_, [&](const auto& k) { return detached(k.get()); });
            else
                std::erase_if(roots_, [&](const Root& r) { return detached(r.node.get()); });
        }
    }
    if (nullSlots_ > 64 && nullSlots_ * 2 > updateOrder_.size()) {
        std::erase(updateOrder_, nullptr);
        for (std::size_t i = 0; i < updateOrder_.size(); ++i) updateOrder_[i]->updateSlot_ = i;
        nullSlots_ = 0;
    }
}

void Engine::SetApplicationPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    // A component that a hook creates hears the next change, not this one.
    const std::size_t count = updateOrder_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = updateOrder_[i];
        if (!c || !c->started_) continue;
        try {
            c->OnApplicationPause(paused);
        } catch (const std::exception& e) {
            platform_.log.Error(fmt::format("{} threw in OnApplicationPause: {}", c->TypeName(), e.what()));
        }
    }
}

void Engine::Post(ObjectId owner, std::function<void()> fn) { completions_.push_back({owner, std::move(fn)}); }

Engine::PollerId Engine::AddPoller(std::function<void()> poll) {
    pollers_.emplace_back(++lastPoller_, std::move(poll));
    return lastPoller_;
}

void Engine::RemovePoller(PollerId id) {
    std::erase_if(pollers_, [&](auto& p) { return p.first == id; });
}

void Engine::DeliverCompletions() {
    platform_.http.Poll();
    platform_.fileWriter.Deliver();
    auto pollers = pollers_;
    for (auto& [id, poll] : pollers) poll();
    std::vector<Completion> batch;
    batch.swap(completions_);
    for (auto& c : batch) {
        if (!IsAlive(c.owner)) continue;  // the owner is gone: the result is dropped
        try {
            c.fn();
        } catch (const std::exception& e) {
            platform_.log.Error(fmt::format("completion threw: {}", e.what()));
        }
    }
}
