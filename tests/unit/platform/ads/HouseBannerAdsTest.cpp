/*
 * Drives the banner ads against a fake picture source that holds a download until the test
 * completes it, so a test decides whether the picture arrives before Show, after Dispose or not at
 * all. The fixture attaches the engine and then initializes the ads; StartView takes a view up to
 * a pending load. From there a test completes a download by its index and reads the outcome from
 * the loaded counter, the root nodes of the Ad layer and the log. Frames are stepped in between
 * because the engine removes destroyed nodes at the end of a frame.
 */
#include "platform/ads/HouseBannerAds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "support/FakePlatform.h"
#include "support/NodeLookup.h"

namespace {

constexpr const char* kBannerUrl = "http://127.0.0.1:8340/img/banner.png";
constexpr const char* kPlacement = "100000000000001_200000000000002";

class HouseBannerAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ads.Attach(engine);
        ads.Initialize();
    }
    void Frame() { StepFrames(engine, fake.clock); }

    // A view that counts its loaded callbacks, owned by `owner` (0: none), loading.
    BannerAds::ViewId StartView(ObjectId owner = 0) {
        const auto view = ads.CreateView(kPlacement, BannerAds::kStandardBanner);
        if (owner) ads.Register(view, owner);
        // The callback is in place before Load, so even a picture that arrived at once would be
        // counted. The counter belongs to the fixture and is shared by the views a test starts.
        ads.SetLoadedCallback(view, [this] { ++loaded; });
        ads.Load(view);
        return view;
    }
    Node& AddOwner() { return engine.Instantiate(std::make_unique<Node>("adOwner"), Layer::App); }
    std::vector<Node*> Banners() const { return engine.Roots(Layer::Ad); }
    bool Warned() const {
        for (const auto& line : fake.log.lines)
            if (line.level == 'W') return true;
        return false;
    }

    FakePlatform fake;
    // Members are built in this order and destroyed in reverse. The engine and the ads are
    // constructed from parts of fake, so fake has to come first and go last.
    Engine engine{fake.platform};
    HouseBannerAds ads{fake.pictures, fake.log, kBannerUrl};
    int loaded = 0;
};

TEST_F(HouseBannerAdsTest, LoadFetchesTheBannerAddressAndRaisesLoadedOnceItArrives) {
    Node& owner = AddOwner();
    StartView(owner.id());
    ASSERT_EQ(fake.pictures.downloads.size(), 1u);
    EXPECT_EQ(fake.pictures.downloads[0].url, kBannerUrl);
    Frame();
    EXPECT_EQ(loaded, 0);
    fake.pictures.Complete(0, FakePictures::SolidImage(100, 25));
    // No frame runs between the completion and this check: the callback is raised from within
    // Complete.
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(Banners().empty()) << "nothing is on screen before Show()";
    EXPECT_FALSE(Warned());
}

TEST_F(HouseBannerAdsTest, ShowPutsOneBannerNodeInTheAdLayer) {
    const auto view = StartView();
    ads.Show(view, BannerAds::Position::Bottom);
    EXPECT_TRUE(Banners().empty()) << "shown before its picture arrived";

    auto picture = FakePictures::SolidImage(100, 25);
    fake.pictures.Complete(0, picture);
    // Three Show calls, one before the picture and two after it, must end in a single node.
    ads.Show(view, BannerAds::Position::Bottom);
    ads.Show(view, BannerAds::Position::Bottom);
    Frame();
    ASSERT_EQ(Banners().size(), 1u);
    Node& banner = *Banners()[0];
    EXPECT_EQ(banner.name(), "bannerAd");
    const Picture& shown = WidgetAt<Picture>(banner, "imageBanner");
    EXPECT_EQ(shown.image, picture);
    // The standard height, the picture's aspect kept.
    EXPECT_FLOAT_EQ(shown.height, 50.0f);
    // The picture is 100 by 25. Scaling its height from 25 to 50 doubles it, so the width becomes
    // 200.
    EXPECT_FLOAT_EQ(shown.width, 200.0f);
}

TEST_F(HouseBannerAdsTest, DisposeRemovesTheShownBanner) {
    const auto view = StartView();
    fake.pictures.Complete(0, FakePictures::SolidImage());
    ads.Show(view, BannerAds::Position::Bottom);
    Frame();
    ASSERT_EQ(Banners().size(), 1u);
    ads.Dispose(view);
    Frame();
    EXPECT_TRUE(Banners().empty());
    ads.Dispose(view);  // gone already: ignored
    // The id of a disposed view stays dead: showing it must not bring the banner back from the
    // picture that had already arrived.
    ads.Show(view, BannerAds::Position::Bottom);
    Frame();
    EXPECT_TRUE(Banners().empty());
}

TEST_F(HouseBannerAdsTest, DisposeCancelsAPendingDownload) {
    const auto view = StartView();
    ads.Dispose(view);
    EXPECT_TRUE(fake.pictures.downloads.at(0).cancelled);
    // Completing the cancelled download stands for a picture that arrives late; the callback has
    // to stay silent.
    fake.pictures.Complete(0, FakePictures::SolidImage());
    EXPECT_EQ(loaded, 0);
}

TEST_F(HouseBannerAdsTest, FailedDownloadWarnsAndRaisesNothing) {
    const auto view = StartView();
    fake.pictures.Complete(0, Fail("picture download failed: HTTP 404"));
    EXPECT_EQ(loaded, 0);
    EXPECT_TRUE(Warned());
    EXPECT_TRUE(fake.log.Contains("HTTP 404"));
    ads.Show(view, BannerAds::Position::Bottom);
    Frame();
    EXPECT_TRUE(Banners().empty());
}

TEST_F(HouseBannerAdsTest, ViewWhoseOwnerWasDestroyedRaisesNothing) {
    Node& owner = AddOwner();
    StartView(owner.id());
    engine.Destroy(owner);
    // Destroy only marks the node. The frame has to end before the owner is really gone when the
    // picture arrives.
    Frame();
    fake.pictures.Complete(0, FakePictures::SolidImage());
    EXPECT_EQ(loaded, 0);
}

// The component's callback may replace or remove the banner from inside it.
TEST_F(HouseBannerAdsTest, LoadedCallbackMayDisposeItsOwnView) {
    const auto view = ads.CreateView(kPlacement, BannerAds::kStandardBanner);
    ads.SetLoadedCallback(view, [&] {
        ads.Show(view, BannerAds::Position::Bottom);
        ads.Dispose(view);
        // This reads the lambda's captures after its own view was disposed, so the callable must
        // outlive the view while it runs.
        ++loaded;
    });
    ads.Load(view);
    fake.pictures.Complete(0, FakePictures::SolidImage());
    EXPECT_EQ(loaded, 1);
    Frame();
    EXPECT_TRUE(Banners().empty());
}

TEST_F(HouseBannerAdsTest, LoadingAgainReplacesThePendingDownload) {
    const auto view = StartView();
    ads.Load(view);
    ASSERT_EQ(fake.pictures.downloads.size(), 2u);
    EXPECT_TRUE(fake.pictures.downloads[0].cancelled);
    fake.pictures.Complete(1, FakePictures::SolidImage());
    EXPECT_EQ(loaded, 1);
}

// Does without the fixture, whose SetUp initializes the ads with a valid address in advance.
TEST(HouseBannerAdsWithoutBanner, NothingLoadsWithoutAnAddressOrBeforeInitialize) {
    struct Case {
        const char* what;
        std::string url;
        bool initialize;
    };
    const Case cases[] = {
        {"no banner address", "", true},
        {"not initialised", kBannerUrl, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fake;
        Engine engine{fake.platform};
        HouseBannerAds ads{fake.pictures, fake.log, c.url};
        ads.Attach(engine);
        if (c.initialize) ads.Initialize();
        int loaded = 0;
        const auto view = ads.CreateView(kPlacement, BannerAds::kStandardBanner);
        ads.SetLoadedCallback(view, [&] { ++loaded; });
        ads.Load(view);
        ads.Show(view, BannerAds::Position::Bottom);
        StepFrames(engine, fake.clock, 2);
        EXPECT_TRUE(fake.pictures.downloads.empty());
        EXPECT_EQ(loaded, 0);
        EXPECT_TRUE(engine.Roots(Layer::Ad).empty());
        // Initialize, Load and Show together may leave one line, so the reason is not repeated at
        // each call.
        EXPECT_EQ(fake.log.lines.size(), 1u) << "one line says why nothing loads";
    }
}

}  // namespace
