#include "core/BannerButton.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"

void BannerButton::Awake() {
    if (auto* button = node().As<Button>()) button->onClick.AddListener([this] { Action(); });
}

void BannerButton::Action() {
    if (popup) engine().Instantiate(popup(), Layer::Popup);
}
