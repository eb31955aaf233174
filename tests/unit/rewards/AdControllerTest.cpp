/*
 * Follows a banner from login to removal, along with the height of the menu bar that makes room
 * for it. The fake SDK records every view and reports a load only when a test says so, which keeps
 * request and load apart. The bar rests at y -10, rises to 146 when the current view has loaded,
 * and drops back when that banner is destroyed. SetUp has to fill in the templates, settings and
 * stored prefix before Launch, because the controller starts the SDK during it.
 */
#include "rewards/AdController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/AppFixture.h"

namespace {

class AdControllerTest : public AppFixture {
protected:
    void SetUp() override {
        templates.applicationComponents = [](Node& app) { app.AddComponent<AdController>(); };
        fake.settings.ads.banner_placement_id = "123456789012345_678901234567890";
        fake.bannerAds.storedPrefix = "https://prefix.example.org/";
        Launch(true);
        ad = &ComponentOf<AdController>(NodeWithTag(engine, Controller::kTag));
        ASSERT_NE(controller->menuCanvas, nullptr);
        // The bar is taken by position, so another node placed first under the menu canvas would
        // break these tests.
        bar = controller->menuCanvas->FirstChild();
        ASSERT_NE(bar, nullptr);
    }
    // Matches whole lines, so an expected count of 1 also shows that the message was not logged
    // twice.
    int LinesOf(std::string_view text) const {
        return static_cast<int>(std::count_if(fake.log.lines.begin(), fake.log.lines.end(),
                                              [&](const MemoryLog::Line& l) { return l.text == text; }));
    }

    AdController* ad = nullptr;
    Node* bar = nullptr;
};

TEST_F(AdControllerTest, StartsTheSdkOnceAndLinksItselfToTheController) {
    EXPECT_EQ(controller->adController, ad);
    EXPECT_EQ(ad->controller, controller);
    EXPECT_EQ(fake.bannerAds.initialized, 1);
    EXPECT_EQ(fake.bannerAds.urlPrefix, "https://prefix.example.org/");
    EXPECT_EQ(LinesOf("Initializing Facebook Ads..."), 1);
    // Launching starts the SDK but requests no banner; that waits for AuthFinished.
    EXPECT_TRUE(fake.bannerAds.views.empty());
    EXPECT_EQ(bar->position.y, -10);
}

TEST_F(AdControllerTest, ShowsTheBannerAndLiftsTheMenuBarOnceLoaded) {
    controller->AuthFinished();
    const auto view = fake.bannerAds.lastView();
    ASSERT_EQ(fake.bannerAds.views.size(), 1u);
    // A reference to the fake's own record, so the checks after Loaded see its new state without
    // another lookup.
    const auto& v = fake.bannerAds.views.at(view);
    EXPECT_EQ(v.placementId, "123456789012345_678901234567890");
    EXPECT_EQ(v.size.height, 50);
    EXPECT_EQ(v.size.width, BannerAds::kStandardBanner.width);
    EXPECT_EQ(v.owner, NodeWithTag(engine, Controller::kTag).id());
    EXPECT_TRUE(v.loading);
    EXPECT_EQ(LinesOf("Requesting Facebook Banner ad..."), 1);
    // Loading alone shows nothing and leaves the bar down.
    EXPECT_FALSE(v.shown);
    EXPECT_EQ(bar->position.y, -10);

    fake.bannerAds.Loaded(view);
    EXPECT_TRUE(v.shown);
    EXPECT_EQ(v.position, BannerAds::Position::Bottom);
    EXPECT_EQ(fake.bannerAds.ShownCount(), 1);
    EXPECT_EQ(LinesOf("Facebook Banner loaded!"), 1);
    EXPECT_EQ(bar->position.y, 146);
    EXPECT_EQ(bar->position.x, 0);
    EXPECT_EQ(bar->position.z, 0);
}

TEST_F(AdControllerTest, ASecondRequestDisposesTheFirstViewBeforeCreatingItsOwn) {
    ad->RequestBanner();
    const auto first = fake.bannerAds.lastView();
    fake.bannerAds.Loaded(first);
    ad->RequestBanner();
    const auto second = fake.bannerAds.lastView();
    ASSERT_NE(first, second);
    // The first view is disposed even though it had loaded and was on screen, so two banners are
    // never shown together.
    EXPECT_TRUE(fake.bannerAds.views.at(first).disposed);
    EXPECT_EQ(ad->adView, second);
    fake.bannerAds.Loaded(second);
    EXPECT_EQ(fake.bannerAds.ShownCount(), 1);
    EXPECT_EQ(bar->position.y, 146);
}

TEST_F(AdControllerTest, ALoadedCallbackOfAReplacedViewDoesNothing) {
    ad->RequestBanner();
    const auto first = fake.bannerAds.lastView();
    // Replaces the first view before it has loaded. Its stored callback is then run directly, and
    // it has to notice that its view is no longer the current one.
    ad->RequestBanner();
    const auto second = fake.bannerAds.lastView();
    // An SDK that still reports the replaced view must not bring it back.
    fake.bannerAds.views.at(first).loaded();
    EXPECT_FALSE(fake.bannerAds.views.at(first).shown);
    EXPECT_EQ(LinesOf("Facebook Banner loaded!"), 0);
    EXPECT_EQ(bar->position.y, -10);
    // Nor after the banner was removed altogether.
    ad->DestroyBanner();
    fake.bannerAds.views.at(second).loaded();
    EXPECT_EQ(fake.bannerAds.ShownCount(), 0);
    EXPECT_EQ(bar->position.y, -10);
}

TEST_F(AdControllerTest, DestroyBannerWithoutABannerLeavesTheMenuBarWhereItIs) {
    // A height that is neither the resting nor the raised one, so a write of either value would be
    // noticed.
    bar->position.y = 42;
    ad->DestroyBanner();
    EXPECT_EQ(bar->position.y, 42);
    EXPECT_TRUE(fake.bannerAds.views.empty());
}

TEST_F(AdControllerTest, LogOutLowersTheBarAndTheNextLoginRaisesItAgain) {
    ad->RequestBanner();
    fake.bannerAds.Loaded(fake.bannerAds.lastView());
    ASSERT_EQ(bar->position.y, 146);

    ad->DestroyBanner();
    // An adView of 0 means that there is no banner.
    EXPECT_EQ(ad->adView, 0u);
    EXPECT_EQ(fake.bannerAds.ShownCount(), 0);
    EXPECT_EQ(bar->position.y, -10);
    ad->DestroyBanner();  // a second removal is harmless
    EXPECT_EQ(bar->position.y, -10);

    // Login requests a banner by itself, so the test makes no RequestBanner call here.
    controller->AuthFinished();
    EXPECT_EQ(bar->position.y, -10);  // not before the new banner has loaded
    fake.bannerAds.Loaded(fake.bannerAds.lastView());
    EXPECT_EQ(bar->position.y, 146);
    EXPECT_EQ(fake.bannerAds.ShownCount(), 1);
}

TEST_F(AdControllerTest, ABannerThatNeverLoadsShowsNothing) {
    ad->RequestBanner();
    // Many frames pass without a load report, which shows that the bar does not rise after a mere
    // delay.
    Step(120);
    EXPECT_EQ(fake.bannerAds.ShownCount(), 0);
    EXPECT_EQ(bar->position.y, -10);
}

}  // namespace
