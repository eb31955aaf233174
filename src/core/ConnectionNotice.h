#pragma once
// The slim notice at the top of every page while the backend cannot be
// reached ("No connection to the server"); it goes with the next answer. The
// pages' own waiting states stay as they are under it.

#include "net/ConnectionState.h"
#include "platform/engine/Component.h"
#include "platform/engine/Weak.h"

class Node;

class ConnectionNotice final : public Component {
    QM_COMPONENT(ConnectionNotice)
public:
    // Adds the hidden notice as the first child of a page's root, and the
    // component that shows it to the root (a hidden node's components do not run).
    static void AddTo(Node& pageRoot);

    void Awake() override;
    void Update() override;

private:
    Node* panelConnectionNotice_ = nullptr;
    Node* textConnectionNotice_ = nullptr;
    // Found once, in Awake: a lookup by tag walks the whole scene.
    Weak<ConnectionState> state_;
};
