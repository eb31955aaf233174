#pragma once
// The page "offersIronsource": it opens the ad-mediation SDK's offerwall when
// the SDK has one, and on its 60th frame sends the app back to the coins
// page, whether or not there was an offerwall to show.

#include <cstdint>
#include <memory>

#include "platform/engine/Component.h"

class Controller;
class Node;

class ironSourceAPI final : public Component {
    QM_COMPONENT(ironSourceAPI)

public:
    static constexpr std::int32_t kFramesShown = 60;

    static std::unique_ptr<Node> Template();
    void Start() override;
    void Update() override;

    Node* objectController = nullptr;
    Controller* scriptController = nullptr;
    std::int32_t timer = 0;
};
