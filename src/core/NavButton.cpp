#include "core/NavButton.h"

#include "core/Controller.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"

void NavButton::Awake() {
    controller_ = Controller::Find(engine());
    if (auto* button = node().As<Button>()) button->onClick.AddListener([this] { Action(); });
}

void NavButton::Action() {
    if (!controller_ || action != "navigate") return;
    // Pressing the button of the page already shown does not recreate it.
    if (actionArgument0 != controller_->page) controller_->SwitchPage(actionArgument0);
}
