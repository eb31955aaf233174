/*
 * Keeps at most one bottom banner and moves the menu bar out of its way. RequestBanner drops the
 * current view, creates a new one and starts loading it; the bar rises only when BannerLoaded
 * shows that view, and DestroyBanner drops the view and lowers the bar again. adView holds the
 * current view's id, with 0 for none, and decides whether a load callback still counts.
 */
#include "rewards/AdController.h"

#include "core/Controller.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"

void AdController::Awake() {
    // Both live on the application object, so the link is made as soon as it exists.
    controller = node().GetComponent<Controller>();
    if (controller) controller->adController = this;
}

void AdController::Start() {
    Platform& platform = engine().platform();
    platform.log.Debug("Initializing Facebook Ads...");
    platform.bannerAds.Initialize();
    platform.bannerAds.SetUrlPrefix(platform.bannerAds.StoredUrlPrefix());
}

void AdController::RequestBanner() {
    Platform& platform = engine().platform();
    if (adView != 0) {
        platform.bannerAds.Dispose(adView);
        adView = 0;
    }
    platform.log.Debug("Requesting Facebook Banner ad...");
    const BannerAds::ViewId view =
        platform.bannerAds.CreateView(platform.settings.ads.banner_placement_id, BannerAds::kStandardBanner);
    // Set before Load, so that BannerLoaded can compare the id it captured with the current view
    // even if loading finishes at once.
    adView = view;
    platform.bannerAds.Register(view, node().id());
    platform.bannerAds.SetLoadedCallback(view, [this, view] { BannerLoaded(view); });
    platform.bannerAds.Load(view);
}

void AdController::BannerLoaded(BannerAds::ViewId view) {
    // A view replaced or removed before it finished loading must not show up.
    if (view == 0 || view != adView) return;
    Platform& platform = engine().platform();
    platform.bannerAds.Show(view, BannerAds::Position::Bottom);
    platform.log.Debug("Facebook Banner loaded!");
    MoveMenuBar(kMenuBarOverBanner);
}

void AdController::DestroyBanner() {
    if (adView == 0) return;
    engine().platform().bannerAds.Dispose(adView);
    adView = 0;
    MoveMenuBar(kMenuBarWithoutBanner);
}

void AdController::MoveMenuBar(float y) {
    if (!controller || !controller->menuCanvas) return;
    if (Node* bar = controller->menuCanvas->FirstChild()) bar->position.y = y;
}
