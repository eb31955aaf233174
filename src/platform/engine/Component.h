#pragma once
// A behaviour attached to a node: Awake() runs when it joins the scene (it must
// not add components); Start() runs once, at the beginning of the
// frame after the component was created; Update() runs every frame after that
// while the component is enabled and its node is visible in the hierarchy.

#include <cstddef>
#include <cstdint>
#include <string_view>

class Engine;
class Node;

using ObjectId = std::uint64_t;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // Runs as soon as the component joins the engine (when its tree is
    // instantiated or it is added to a live node), before any Start(). A
    // script binds its handles here (ui::Bind, platform/ui/Bind.h) and finds
    // the controller, so a popup created and defined in one frame works;
    // anything that reads the state waits for Start() or Define().
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    // The app was paused (true: the window minimised) or resumed (false);
    // runs between two frames for every started component, enabled or not.
    virtual void OnApplicationPause(bool /*paused*/) {}
    // Used in log lines, e.g. when a step throws.
    virtual std::string_view TypeName() const = 0;

    Node& node() const { return *node_; }
    Engine& engine() const;
    ObjectId id() const { return id_; }
    bool started() const { return started_; }

    bool enabled = true;

private:
    friend class Node;
    friend class Engine;
    Node* node_ = nullptr;
    ObjectId id_ = 0;
    std::size_t updateSlot_ = 0;  // its place in the engine's update order
    bool started_ = false;
};

// Gives a component its log name; place inside the class body.
#define QM_COMPONENT(Name)                                              \
public:                                                                 \
    static constexpr std::string_view kTypeName = #Name;                \
    std::string_view TypeName() const override { return kTypeName; }    \
                                                                        \
private:
