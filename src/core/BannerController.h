#pragma once
// On every popup root: closes the popup when the page changes (unless told
// not to) and runs its 0.25 s fade-out.

#include <string>

#include "platform/engine/Component.h"

class Controller;
struct OpacityGroup;

class BannerController final : public Component {
    QM_COMPONENT(BannerController)

public:
    explicit BannerController(bool closeOnPageChange = true) : closeOnPageChange(closeOnPageChange) {}

    void Awake() override;
    void Start() override;
    void Update() override;

    void OnClose();
    void FadeOut() { fadeOut = true; }

    std::string pageCreated;
    bool closeOnPageChange = true;
    bool fadeOut = false;

private:
    Controller* controller_ = nullptr;  // lives for the whole run
    OpacityGroup* group_ = nullptr;
};
