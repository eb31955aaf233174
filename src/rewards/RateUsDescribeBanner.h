#pragma once
// Opened by a rating of one to three stars: asks what went wrong and thanks
// the user. Nothing is sent anywhere.

#include <memory>

#include "platform/engine/Component.h"

class BannerController;
class Controller;
class Node;
struct Button;

class RateUsDescribeBanner final : public Component {
    QM_COMPONENT(RateUsDescribeBanner)

public:
    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Send();

    Controller* controller = nullptr;

private:
    BannerController* banner_ = nullptr;
    Button* buttonSend_ = nullptr;
};
