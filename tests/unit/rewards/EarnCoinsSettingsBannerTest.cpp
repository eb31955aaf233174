/*
 * Checks the settings popup of the coins page, which mirrors the country and the picture setting
 * held by the controller. Changes made in the controller reach the popup through a periodic
 * refresh driven by a frame counter, while the toggle writes straight back and closing saves.
 * SetUp fills the controller before opening the popup and then steps one frame, and the refresh
 * test counts its frames from there.
 */
#include "rewards/EarnCoinsSettingsBanner.h"

#include <gtest/gtest.h>

#include "core/SelectCountryBanner.h"
#include "unit/rewards/CoinsFixture.h"

namespace {

class EarnCoinsSettingsBannerTest : public CoinsFixture {
protected:
    void SetUp() override {
        LaunchOn("coins");
        controller->countryCode = "DE";
        // An empty name makes the popup fall back to the country code.
        controller->countryName = "";
        controller->downloadOfferImages = true;
        Press(Page(), "buttonOpenSettings");
        Step();  // started, and its first frame counted
    }
    Node& Popup() const { return PopupNamed("EarnCoinsSettingsBanner"); }
    EarnCoinsSettingsBanner& Banner() const { return ComponentOf<EarnCoinsSettingsBanner>(Popup()); }
    const std::string& Country() const { return TextAt(Popup(), "textCountry"); }
};

TEST_F(EarnCoinsSettingsBannerTest, ShowsTheCodeUntilANameIsKnownAndTheToggleInverted) {
    EXPECT_EQ(Country(), "DE");
    // The toggle means "no pictures", so it is the negation of downloadOfferImages: true shows as
    // off.
    EXPECT_FALSE(WidgetAt<Toggle>(Popup(), "toggleDownloadOfferImages").isOn);
    controller->countryName = "Germany";
    controller->downloadOfferImages = false;
    // Called directly, so the new values show without waiting for the counter.
    Banner().Refresh();
    EXPECT_EQ(Country(), "Germany");
    EXPECT_TRUE(WidgetAt<Toggle>(Popup(), "toggleDownloadOfferImages").isOn);
}

TEST_F(EarnCoinsSettingsBannerTest, ReReadsTheStateEveryFifteenFramesOfItsCounter) {
    // The frame counts below start from 1: thirteen steps reach 14, which must not refresh, and
    // the next reaches 15, which does.
    ASSERT_EQ(Banner().timer, 1);
    controller->countryName = "Austria";
    Step(13);
    EXPECT_EQ(Country(), "DE");
    Step();
    EXPECT_EQ(Country(), "Austria") << "frame 15";

    // Around the wrap: 990 refreshes, 1000 does not and restarts the count.
    Banner().timer = 989;
    controller->countryName = "Belgium";
    // Goes from 989 to 990, which is 66 times 15 and therefore a refresh.
    Step();
    EXPECT_EQ(Country(), "Belgium") << "frame 990";
    controller->countryName = "Chile";
    // Goes from 990 to 1000, where the counter returns to 0. No multiple of 15 lies in between, so
    // Belgium has to stay.
    Step(10);
    EXPECT_EQ(Banner().timer, 0);
    EXPECT_EQ(Country(), "Belgium") << "1000 is no refresh";
    Step(14);
    EXPECT_EQ(Country(), "Belgium");
    Step();
    EXPECT_EQ(Country(), "Chile") << "15 frames after the restart";
}

TEST_F(EarnCoinsSettingsBannerTest, TheToggleOnMeansNoPictures) {
    Toggle& toggle = WidgetAt<Toggle>(Popup(), "toggleDownloadOfferImages");
    // The setting follows in the same call, with no frame stepped.
    toggle.UserSet(true);
    EXPECT_FALSE(controller->downloadOfferImages);
    toggle.UserSet(false);
    EXPECT_TRUE(controller->downloadOfferImages);
}

TEST_F(EarnCoinsSettingsBannerTest, SaveAndCloseSavesTheSettingAndCloses) {
    WidgetAt<Toggle>(Popup(), "toggleDownloadOfferImages").UserSet(true);
    // The controller already holds false here, while the file still has the old value.
    EXPECT_TRUE(Saved().downloadOfferImages) << "not saved before the close";
    Press(Popup(), "buttonSaveAndClose");
    EXPECT_FALSE(Saved().downloadOfferImages);
    // Leaves time for the popup to fade out and be destroyed.
    Step(30);
    EXPECT_EQ(FindPopup("EarnCoinsSettingsBanner"), nullptr);
}

TEST_F(EarnCoinsSettingsBannerTest, ChangeCountryOpensThePickerToModify) {
    Press(Popup(), "buttonChangeCountry");
    Step();
    Node& picker = PopupNamed("SelectCountryBanner");
    // False marks a change to an existing country, which also selects the "Modify" texts below.
    EXPECT_FALSE(ComponentOf<SelectCountryBanner>(picker).firstSetup);
    EXPECT_EQ(TextAt(picker, "textTitle"), "Modify country");
    EXPECT_EQ(TextAt(picker, "textInfo"), "Modifying your country will cause some offers to stop working.");
}

}  // namespace
