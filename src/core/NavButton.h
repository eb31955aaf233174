#pragma once
// On a button: switches to the page named by actionArgument0 when pressed.

#include <string>

#include "platform/engine/Component.h"

class Controller;

class NavButton final : public Component {
    QM_COMPONENT(NavButton)

public:
    explicit NavButton(std::string target, std::string action = "navigate")
        : action(std::move(action)), actionArgument0(std::move(target)) {}

    void Awake() override;
    void Action();

    std::string action;
    std::string actionArgument0;

private:
    Controller* controller_ = nullptr;  // lives for the whole run
};
