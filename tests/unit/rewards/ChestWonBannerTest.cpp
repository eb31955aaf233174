/*
 * Checks the banner that names a won chest, and the generated icons it shows. The fixture
 * registers the banner's template, launches the app and gives the controller one icon per kind.
 * The banner tests then go through the controller's DisplayWonChest or GetChestUpdates and read
 * the texts and picture back from the popup. The icon tests need no app: they call MakeChestIcon
 * directly and look at the raw pixels.
 */
#include "rewards/ChestWonBanner.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <vector>

#include "rewards/ChestIcons.h"
#include "support/AppFixture.h"

namespace {

constexpr const char* kTypes[] = {"WoodChest", "IronChest", "BronzeChest", "SilverChest", "GoldChest"};

class ChestWonBannerTest : public AppFixture {
protected:
    // The template is registered before Launch, and the icons are stored after it because they
    // live on the launched controller.
    void SetUp() override {
        templates.popups.wonChest = &ChestWonBanner::Template;
        Launch(true);
        controller->iconWoodChest = MakeChestIcon("WoodChest");
        controller->iconIronChest = MakeChestIcon("IronChest");
        controller->iconBronzeChest = MakeChestIcon("BronzeChest");
        controller->iconSilverChest = MakeChestIcon("SilverChest");
        controller->iconGoldChest = MakeChestIcon("GoldChest");
    }
    Node* Popup() { return FindPopup("ChestWonBanner"); }
    std::shared_ptr<const Image> ShownIcon() { return WidgetAt<Picture>(Popup(), "iconChest").image; }
};

// The icon is a pointer to member because the case table is built before a controller exists; the
// test applies it to the live one.
struct KindCase {
    const char* type;
    const char* displayName;
    std::shared_ptr<const Image> Controller::*icon;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.type;
}

class ChestWonBannerKinds : public ChestWonBannerTest, public testing::WithParamInterface<KindCase> {};

TEST_P(ChestWonBannerKinds, ShowsTheKindsNameAndIconAsSoonAsItIsCreated) {
    const KindCase& c = GetParam();
    controller->DisplayWonChest(c.type);
    // No frame has run: the popup is defined while it is created.
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(TextAt(Popup(), "textChestTitle"), c.displayName);
    // This compares pointers, so the banner must show the controller's own image object. The next
    // check keeps two null pointers from passing as a match.
    EXPECT_EQ(ShownIcon(), controller->*(c.icon));
    EXPECT_NE(ShownIcon(), nullptr);
    EXPECT_EQ(TextAt(Popup(), "textHeading"), "You won a chest!");
    EXPECT_EQ(TextAt(Popup(), "buttonClose"), "Awesome!");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChestWonBannerKinds,
                         testing::Values(KindCase{"WoodChest", "Wood Chest", &Controller::iconWoodChest},
                                         KindCase{"IronChest", "Iron Chest", &Controller::iconIronChest},
                                         KindCase{"BronzeChest", "Bronze Chest", &Controller::iconBronzeChest},
                                         KindCase{"SilverChest", "Silver Chest", &Controller::iconSilverChest},
                                         KindCase{"GoldChest", "Gold Chest", &Controller::iconGoldChest}));

TEST_F(ChestWonBannerTest, AnUnknownTypeChangesNothing) {
    // An unlisted kind, a wrong case, a bare prefix and an empty name: the match must be exact.
    for (const char* type : {"DiamondChest", "woodchest", "Wood", ""}) {
        controller->DisplayWonChest(type);
        Node* popup = Popup();
        ASSERT_NE(popup, nullptr) << type;
        EXPECT_EQ(TextAt(popup, "textChestTitle"), "") << type;
        EXPECT_EQ(ShownIcon(), nullptr) << type;
        // The popup opens even for an unknown type, so each one is removed before the next pass
        // looks a popup up by the same name.
        engine.Destroy(*popup);
        Step();
    }
    // Nor does it undo an earlier definition.
    controller->DisplayWonChest("GoldChest");
    auto& banner = ComponentOf<ChestWonBanner>(Popup());
    banner.Define("PlatinumChest");
    EXPECT_EQ(TextAt(Popup(), "textChestTitle"), "Gold Chest");
    EXPECT_EQ(ShownIcon(), controller->iconGoldChest);
    banner.Define("IronChest");
    EXPECT_EQ(TextAt(Popup(), "textChestTitle"), "Iron Chest");
}

TEST_F(ChestWonBannerTest, TheChestCheckAnnouncesTheFirstGrowingKindAndTheButtonClosesIt) {
    controller->woodChests = 1;
    EXPECT_FALSE(controller->GetChestUpdates(2, 1, 0, 0, 0));
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(TextAt(Popup(), "textChestTitle"), "Iron Chest");
    Step();
    Press(Popup(), "buttonClose");
    // Closing is given several frames to finish before the popup must be gone.
    Step(20);
    EXPECT_EQ(Popup(), nullptr);
}

TEST(ChestIconsTest, DrawsAnOpaqueChestOnATransparentSquareInEachKindsColour) {
    std::set<std::vector<std::uint8_t>> distinct;
    for (const char* type : kTypes) {
        const auto icon = MakeChestIcon(type);
        ASSERT_NE(icon, nullptr) << type;
        ASSERT_EQ(icon->width, kChestIconSize);
        ASSERT_EQ(icon->height, kChestIconSize);
        // The lambda below indexes without a bounds check, so a wrong buffer size has to end the
        // test here.
        ASSERT_EQ(icon->rgba.size(), static_cast<std::size_t>(kChestIconSize * kChestIconSize * 4));
        // Four bytes per pixel, row by row, with alpha last: pixel (0, 0) has its alpha at byte 3.
        auto alpha = [&](int x, int y) {
            return icon->rgba[static_cast<std::size_t>((y * kChestIconSize + x) * 4 + 3)];
        };
        EXPECT_EQ(alpha(0, 0), 0) << type;
        EXPECT_EQ(alpha(63, 63), 0) << type;
        EXPECT_EQ(alpha(32, 40), 255) << type;
        EXPECT_EQ(alpha(10, 40), 255) << type;
        distinct.insert(icon->rgba);
    }
    // The set holds whole pixel buffers, so two kinds drawn alike would collapse into one entry
    // and leave 4 instead of 5.
    EXPECT_EQ(distinct.size(), std::size(kTypes));
}

TEST(ChestIconsTest, GivesNoIconForAnUnknownType) {
    EXPECT_EQ(MakeChestIcon("DiamondChest"), nullptr);
    EXPECT_EQ(MakeChestIcon("woodchest"), nullptr);
    EXPECT_EQ(MakeChestIcon(""), nullptr);
}

}  // namespace
