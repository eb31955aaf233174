#pragma once
// The launch page: opens the home page when a save file exists, the welcome
// page otherwise, then loads the countries and the locale.

#include <memory>

#include "platform/engine/Component.h"

class Controller;
class Node;

class LaunchingCanvas final : public Component {
    QM_COMPONENT(LaunchingCanvas)

public:
    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Start() override { InitalLoad(); }
    void InitalLoad();

private:
    Controller* controller_ = nullptr;  // lives for the whole run
};
