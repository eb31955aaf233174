#pragma once
// The launch page: opens the home page when a save file exists, the welcome
// page otherwise, then loads the countries and the locale.

#include <memory>

#include "platform/engine/Component.h"

class Node;

class LaunchingCanvas final : public Component {
    QM_COMPONENT(LaunchingCanvas)

public:
    static std::unique_ptr<Node> Template();

    void Start() override { InitalLoad(); }
    void InitalLoad();
};
