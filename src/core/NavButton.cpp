#include "core/NavButton.h"

#include "core/Controller.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"

void NavButton::Awake() {
    if (auto* button = node().As<Button>()) button->onClick.AddListener([this] { Action(); });
}

void NavButton::Action() {
    Controller* controller = Controller::Find(engine());
    if (!controller || action != "navigate") return;
    // Pressing the button of the page already shown does not recreate it.
    if (actionArgument0 != controller->page) controller->SwitchPage(actionArgument0);
}
