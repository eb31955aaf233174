#pragma once
// The splash the home page shows over itself while the update check runs.
// The page fades it out when the answer arrives; when no answer comes (the
// network is down, the backend refused) it offers a way out after a while,
// since it covers the whole window, bottom menu included.

#include <memory>

#include "platform/engine/Component.h"

class BannerController;
class Node;

class RefreshingStartBanner final : public Component {
    QM_COMPONENT(RefreshingStartBanner)

public:
    static constexpr float kPatience = 8;  // seconds before the close button appears

    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Update() override;

    // Starts the splash's fade-out; it closes when the fade ends.
    void FadeOut();

    float shownFor = 0;

private:
    Node* buttonClose_ = nullptr;
    BannerController* banner_ = nullptr;
};
