/*
 * Opens a popup on a click: an id goes through the controller, which logs a missing template,
 * while a template is instantiated directly.
 */
#include "core/BannerButton.h"

#include "core/Controller.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"

void BannerButton::Awake() {
    if (auto* button = node().As<Button>()) button->onClick.AddListener([this] { Action(); });
}

void BannerButton::Action() {
    if (const PopupId* id = std::get_if<PopupId>(&popup)) {
        if (Controller* controller = Controller::Find(engine())) controller->OpenPopup(*id);
        return;
    }
    // An empty template makes the click do nothing.
    if (const Template& t = std::get<Template>(popup)) engine().Instantiate(t(), Layer::Popup);
}
