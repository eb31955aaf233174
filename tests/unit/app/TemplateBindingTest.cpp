// Every page and popup the application registers binds its template without
// a single error: a renamed node shows up here, not as a dead button.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BannerButton.h"
#include "support/AppFixture.h"
#include "support/BindingErrors.h"

namespace {

// Walks the tree depth first and appends a node's own buttons before those of its children. The
// vector is not cleared first, and its raw pointers are borrowed: the nodes keep owning the
// components.
void CollectBannerButtons(Node& node, std::vector<BannerButton*>& out) {
    for (const auto& c : node.components())
        if (auto* b = dynamic_cast<BannerButton*>(c.get())) out.push_back(b);
    for (const auto& child : node.children()) CollectBannerButtons(*child, out);
}

class TemplateBindingTest : public AppFixture {
protected:
    void SetUp() override { Launch(true); }
    // Opens every popup a button of the page on screen opens (editors,
    // calculators, confirmations), so their templates bind too.
    void OpenThePagesPopups() {
        // The buttons are gathered before the first Action runs, because an action that adds or
        // removes nodes would otherwise change the child lists while the walk iterates over them.
        std::vector<BannerButton*> buttons;
        // With no page on screen the list stays empty and the helper only steps the two frames.
        if (Node* page = PageRoot()) CollectBannerButtons(*page, buttons);
        for (BannerButton* b : buttons) b->Action();
        Step(2);
    }
};

TEST_F(TemplateBindingTest, EveryPageAndThePopupsItsButtonsOpen) {
    // PageId::count serves as the end of the range, so a page added ahead of it is tested without
    // touching this loop.
    for (std::size_t i = 0; i < static_cast<std::size_t>(PageId::count); ++i) {
        const std::string name(PageName(static_cast<PageId>(i)));
        SCOPED_TRACE(name);
        // Cleared for each page, so an error counts against the page that caused it and does not
        // fail every page after it.
        fake.log.lines.clear();
        controller->SwitchPage(name);
        Step(2);
        OpenThePagesPopups();
        EXPECT_EQ(BindingErrors(fake.log), std::vector<std::string>{}) << "page " << name;
    }
}

TEST_F(TemplateBindingTest, EveryRegisteredPopup) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(PopupId::count); ++i) {
        const auto id = static_cast<PopupId>(i);
        SCOPED_TRACE(std::string(PopupName(id)));
        fake.log.lines.clear();
        EXPECT_NE(controller->OpenPopup(id), nullptr);
        Step(2);
        EXPECT_EQ(BindingErrors(fake.log), std::vector<std::string>{});
    }
    // Chest popups are opened by type name through DisplayWonChest, not by a PopupId, so they get
    // a loop of their own.
    for (const char* chest : {"WoodChest", "IronChest", "BronzeChest", "SilverChest", "GoldChest"}) {
        SCOPED_TRACE(chest);
        fake.log.lines.clear();
        controller->DisplayWonChest(chest);
        Step(2);
        EXPECT_EQ(BindingErrors(fake.log), std::vector<std::string>{});
    }
}

TEST_F(TemplateBindingTest, TheOfferDetailsPopupAndMyOffersWithRecords) {
    fake.log.lines.clear();
    // Eleven records are one more than the ten My Offers shows on a page, so buttonNextPage has a
    // second page to turn to. The statuses cycle through "0", "1" and "2"; the last offer, number
    // 10, gets "1".
    std::vector<OfferClass::Offer> offers(11);
    for (std::size_t i = 0; i < offers.size(); ++i) {
        offers[i].id = "o" + std::to_string(i);
        offers[i].reward = "0.5";
        offers[i].status = std::to_string(i % 3);
    }
    EXPECT_NE(controller->DisplayOfferInfo(offers[0]), nullptr);
    Step(2);
    // The records are in place before the switch, so the page already has them when it opens.
    controller->myOffers = offers;
    controller->SwitchPage("myOffers");
    Step(2);
    ASSERT_EQ(ShownPage(), "myOffers");
    Press(Page(), "objectOffers");  // the read-only details popup
    Press(Page(), "buttonNextPage");
    Step(2);
    EXPECT_NE(FindPopup("OfferInfoBanner"), nullptr);
    // The log was cleared only once, at the top, so this covers both details popups, the page and
    // its second page.
    EXPECT_EQ(BindingErrors(fake.log), std::vector<std::string>{});
}

TEST_F(TemplateBindingTest, AMissingTemplateIsAnErrorNamingThePopup) {
    // Emptying one registered entry makes the lookup fail; OpenPopup must then return null and log
    // exactly one error.
    controller->templates.popups[PopupId::rating] = nullptr;
    EXPECT_EQ(controller->OpenPopup(PopupId::rating), nullptr);
    EXPECT_EQ(BindingErrors(fake.log), std::vector<std::string>{R"(No template for popup "rating")"});
}

}  // namespace
