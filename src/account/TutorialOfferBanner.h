#pragma once
// The tutorial offer popup: explains the offer and lets the user start it or
// skip it for good.

#include <memory>

#include "platform/engine/Component.h"

class BannerController;
class Controller;
class Node;

class TutorialOfferBanner final : public Component {
    QM_COMPONENT(TutorialOfferBanner)

public:
    static std::unique_ptr<Node> Template();

    void Awake() override;
    void SkipTutorialOffer();

    BannerController* scriptBannerController = nullptr;

private:
    Controller* controller_ = nullptr;  // lives for the whole run
};
