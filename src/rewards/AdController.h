#pragma once
// The banner ad at the bottom of the screen while a user is logged in. It
// lives on the application object and lifts the bottom menu bar while a
// banner is shown so that the banner never covers it.

#include "core/BannerAdController.h"
#include "platform/ads/BannerAds.h"

class Controller;

class AdController final : public BannerAdController {
    QM_COMPONENT(AdController)

public:
    // Heights of the menu bar over a shown banner and with none.
    static constexpr float kMenuBarOverBanner = 146;
    static constexpr float kMenuBarWithoutBanner = -10;

    void Awake() override;
    void Start() override;

    void RequestBanner() override;
    void DestroyBanner() override;

    Controller* controller = nullptr;
    BannerAds::ViewId adView = 0;  // 0: no banner

private:
    void BannerLoaded(BannerAds::ViewId view);
    void MoveMenuBar(float y);
};
