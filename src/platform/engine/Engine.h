#pragma once
// The frame loop and the scene. One frame, in order:
//   1. Start() of every component created since the previous frame (creation
//      order; a component on a hidden node waits until its node is shown);
//   2. Update() of every enabled, started component whose node is active;
//   3. destruction of the nodes asked for during the frame;
//   4. drawing (done by the front end, between Tick() and DeliverCompletions());
//   5. completions of asynchronous work, delivered only to owners still alive.
// An exception escaping a component step is logged with the component's name
// and the loop goes on.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Node.h"

struct Platform;

// Scene roots are kept per layer; the front ends draw Page, Menu, then Popups.
// Ad holds what an ad SDK puts on screen itself (the banner under the menu).
enum class Layer { App, Page, Popup, Menu, Ad };

struct FrameSettings {
    int vSyncCount = 0;        // 1: wait for every vertical blank
    int targetFrameRate = -1;  // -1: platform default
    bool fullScreen = true;
    bool darkTheme = false;  // the renderers draw the dark palette
};

class Engine {
public:
    explicit Engine(Platform& platform);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    Platform& platform() const { return platform_; }

    // --- scene ---
    Node& Instantiate(std::unique_ptr<Node> root, Layer layer);
    // Deferred: the node (and its subtree) is destroyed at the end of the frame.
    void Destroy(Node& node);
    bool IsAlive(ObjectId id) const;
    // The live object of that id, or null (use Weak<T> rather than these).
    Node* NodeById(ObjectId id) const;
    Component* ComponentById(ObjectId id) const;
    bool IsDestroyPending(const Node& node) const;
    Node* FindWithTag(std::string_view tag) const;
    // Roots of a layer in creation order (popups: bottom to top before drawOrder).
    std::vector<Node*> Roots(Layer layer) const;
    // Popups in drawing order, bottom to top: drawOrder, then creation order.
    std::vector<Node*> PopupsInDrawOrder() const;

    // --- frame ---
    void Tick(float deltaSeconds);   // steps 1 to 3
    // Step 1 alone. Input is applied between two frames, after it: a page
    // created in the last frame is drawn before its Start() has bound its
    // buttons, and a press on it must still reach them.
    void RunPendingStarts();
    void DeliverCompletions();       // step 5
    void RunFrame(float deltaSeconds) { Tick(deltaSeconds); DeliverCompletions(); }
    float deltaTime() const { return deltaTime_; }
    std::uint64_t frameCount() const { return frameCount_; }

    FrameSettings& frameSettings() { return frameSettings_; }

    // --- application state ---
    // Tells every started component that the app was paused or resumed; a
    // repeat of the current state tells nobody.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }

    // --- input ---
    // The back key pressed now is seen as "down" during the next frame only.
    void PressBackKey() { backQueued_ = true; }
    bool BackKeyDown() const { return backDown_; }

    // --- asynchronous work ---
    // Runs fn between two frames if the owner is still alive then.
    void Post(ObjectId owner, std::function<void()> fn);
    // Sources of completions (the HTTP client) are polled once per frame, before delivery.
    using PollerId = std::uint64_t;
    PollerId AddPoller(std::function<void()> poll);
    void RemovePoller(PollerId id);

    // --- assets ---
    // Asks the renderer to drop pictures that no widget holds any more.
    void ReleaseUnusedAssets() { ++assetReleaseGeneration_; }
    std::uint64_t assetReleaseGeneration() const { return assetReleaseGeneration_; }

private:
    friend class Node;
    ObjectId NextId() { return ++lastId_; }
    void Register(Node& node);
    void Unregister(Node& node);
    void Register(Component& c);
    void Unregister(Component& c);
    void RunStep(Component& c, bool start);
    void DestroyPending();

    struct Root {
        Layer layer;
        std::unique_ptr<Node> node;
    };

    Platform& platform_;
    ObjectId lastId_ = 0;
    std::vector<Root> roots_;
    std::unordered_map<ObjectId, Node*> nodes_;
    std::unordered_map<ObjectId, Component*> components_;
    std::vector<Component*> updateOrder_;  // creation order; null after unregistering
    std::vector<ObjectId> pendingStart_;
    std::vector<ObjectId> pendingDestroy_;  // in the order asked
    std::unordered_set<ObjectId> pendingDestroySet_;
    std::size_t nullSlots_ = 0;

    struct Completion {
        ObjectId owner;
        std::function<void()> fn;
    };
    std::vector<Completion> completions_;
    std::vector<std::pair<PollerId, std::function<void()>>> pollers_;
    PollerId lastPoller_ = 0;

    float deltaTime_ = 0;
    std::uint64_t frameCount_ = 0;
    FrameSettings frameSettings_;
    bool backQueued_ = false;
    bool backDown_ = false;
    bool paused_ = false;
    std::uint64_t assetReleaseGeneration_ = 0;
};
