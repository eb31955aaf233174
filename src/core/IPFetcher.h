#pragma once
// Runs from launch to exit on the application object: asks the public-IP
// lookup service for the device's address, and again every 180 frames until
// one has arrived.

#include "platform/engine/Component.h"

class Controller;
class NETREK;

class IPFetcher final : public Component {
    QM_COMPONENT(IPFetcher)

public:
    void Awake() override;
    void Start() override;
    void Update() override;

    void FetchIP();

    NETREK* netrek = nullptr;
    int timer = 0;

private:
    Controller* controller_ = nullptr;  // lives for the whole run
};
