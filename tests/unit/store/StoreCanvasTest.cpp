// The store page: its tabs, the category buttons, the way out to the
// giveaways and PayPal pages, and the one-shot delivery-tab request.

#include "store/StoreCanvas.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/Widget.h"
#include "unit/store/StoreFixture.h"

namespace {

class StoreCanvasTest : public StoreFixture {
protected:
    StoreCanvas& Store() const { return ComponentOf<StoreCanvas>(Page()); }
    // Tab 0 belongs to the categories form and tab 1 to the delivery status form.
    Node& Tab(std::size_t k) const { return PageNode("menuButtons", k); }
    // Returns a list and not a single name, so that two forms shown together, or none, fail the
    // comparison.
    std::vector<std::string> ShownForms() const {
        std::vector<std::string> shown;
        for (const char* f : {"formCategories", "formDeliveryStatus"})
            if (PageNode(f).visible) shown.emplace_back(f);
        return shown;
    }
    // The one tab painted selected, -1 when the paint is anything else.
    int PaintedTab() const {
        int selected = -1;
        for (std::size_t k = 0; k < 2; ++k) {
            const Color background = WidgetOf<Button>(Tab(k)).tint;
            const Color text = ButtonLabelOf(Tab(k)).color;
            if (background == StoreCanvas::kMenuButtonSelectedColor &&
                text == StoreCanvas::kMenuButtonTextSelectedColor) {
                if (selected != -1) return -1;
                selected = static_cast<int>(k);
            } else if (background != StoreCanvas::kMenuButtonUnselectedColor ||
                       text != StoreCanvas::kMenuButtonTextUnselectedColor) {
                return -1;
            }
        }
        return selected;
    }
    // The form's opacity, from 0 when hidden to 1 when fully faded in.
    float FormAlpha(const char* form) const { return WidgetOf<OpacityGroup>(PageNode(form)).alpha; }
};

// Paint, visible form and index have to move together, so the first two are checked after each
// step and the index after the first switch.
TEST_F(StoreCanvasTest, OpensOnTheCategoriesTabAndSwitchesTabs) {
    Open("withdraw");
    EXPECT_EQ(ShownPage(), "withdraw");
    EXPECT_EQ(BindingErrors(fake.log), std::vector<std::string>{});
    EXPECT_EQ(PaintedTab(), 0);
    EXPECT_EQ(ShownForms(), std::vector<std::string>{"formCategories"});

    Press(Tab(1));
    Step(1);
    EXPECT_EQ(PaintedTab(), 1);
    EXPECT_EQ(ShownForms(), std::vector<std::string>{"formDeliveryStatus"});
    EXPECT_EQ(Store().currentPageIndex, 1);

    Press(Tab(0));
    Step(1);
    EXPECT_EQ(PaintedTab(), 0);
    EXPECT_EQ(ShownForms(), std::vector<std::string>{"formCategories"});
}

TEST_F(StoreCanvasTest, SelectingTheShownTabNeitherHidesNorFadesItsForm) {
    Open("withdraw");
    Step(60);  // the form has faded in
    // Without a finished fade, the later check for 1.0 would prove nothing about the repeated
    // selection.
    ASSERT_FLOAT_EQ(FormAlpha("formCategories"), 1.0f);
    // Called directly on the canvas with the tab that is already shown; it must not start the fade
    // again from zero.
    Store().SelectMenuButton(0);
    EXPECT_TRUE(PageNode("formCategories").visible);
    EXPECT_FLOAT_EQ(FormAlpha("formCategories"), 1.0f);
    EXPECT_EQ(PaintedTab(), 0);

    // Hides both forms, the shown one included, which selecting a tab never leaves behind.
    Store().DisablePages();
    EXPECT_EQ(ShownForms(), std::vector<std::string>{});
    EXPECT_FLOAT_EQ(FormAlpha("formCategories"), 0.0f) << "hiding resets the fade";
}

TEST_F(StoreCanvasTest, TheDeliveryTabRequestIsConsumedByOneStorePage) {
    // Set before the page opens, as a successful purchase does, because the page reads it on
    // opening and clears it.
    controller->openDeliveryStatusPanel = true;
    Open("withdraw");
    EXPECT_EQ(PaintedTab(), 1);
    EXPECT_EQ(ShownForms(), std::vector<std::string>{"formDeliveryStatus"});
    EXPECT_FALSE(controller->openDeliveryStatusPanel);

    // Leaving the store and coming back opens it afresh; with the request used up, it starts on
    // the categories again.
    Open("home");
    Open("withdraw");
    EXPECT_EQ(PaintedTab(), 0);
    EXPECT_EQ(ShownForms(), std::vector<std::string>{"formCategories"});
}

struct CategoryCase {
    const char* button;
    // Checked twice: as the controller's selected type and as the type argument sent to the
    // backend.
    const char* type;
    const char* title;
};

void PrintTo(const CategoryCase& c, std::ostream* os) {
    *os << c.button;
}

class StoreCategories : public StoreCanvasTest, public testing::WithParamInterface<CategoryCase> {};

// Follows one category from the button through the controller to the request, then back to the
// store.
TEST_P(StoreCategories, EachButtonOpensTheListingsOfItsType) {
    const CategoryCase& c = GetParam();
    Open("withdraw");
    Press(Page(), c.button);
    Step(2);
    EXPECT_EQ(ShownPage(), "viewListings");
    EXPECT_EQ(controller->viewListings, c.type);
    EXPECT_EQ(TextAt(Page(), "textPanelListingsTitle"), c.title);
    // Exactly one request, which also makes the index 0 below valid. Its argument 0 is the intent,
    // so the type is read at 1.
    ASSERT_EQ(Exchanges("GetStoreListings").size(), 1u);
    EXPECT_EQ(ArgumentsOf(Exchanges("GetStoreListings")[0]).at(1), std::string("type=") + c.type);

    engine.PressBackKey();
    Step(2);
    EXPECT_EQ(ShownPage(), "withdraw") << "back returns to the store";
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreCategories,
                         testing::Values(CategoryCase{"buttonViewListingsWithdraw", "withdraw", "Payment options"},
                                         CategoryCase{"buttonViewListingsGiftcode", "giftcode", "Gift Code listings"},
                                         CategoryCase{"buttonViewListingsMystery", "mystery", "Mystery Box listings"},
                                         CategoryCase{"buttonViewListingsGame", "game", "Game listings"}));

TEST_F(StoreCanvasTest, TheNavigationButtonsOpenTheirPages) {
    for (auto [button, page] :
         {std::pair{"navViewGiveaways", "viewGiveaways"}, std::pair{"navWithdrawPaypal", "withdrawPaypal"}}) {
        // Each pass starts from the store again, since the press before it led to another page.
        Open("withdraw");
        Press(Page(), button);
        Step(2);
        EXPECT_EQ(ShownPage(), page) << button;
    }
}

TEST_F(StoreCanvasTest, TheDeliveryInformationPopupOpensAndCloses) {
    Open("withdraw");
    Press(Page(), "buttonViewDeliveryInfo");
    Step(1);
    Node& popup = PopupNamed("DeliveryInfoBanner");
    // Only the presence of a text is required, so its wording can change without touching this
    // test.
    EXPECT_FALSE(TextAt(popup, "textDeliveryInfo").empty());
    Press(popup, "buttonClose");
    // The popup is given thirty frames to go away before it is looked for.
    Step(30);
    EXPECT_EQ(FindPopup("DeliveryInfoBanner"), nullptr);
}

}  // namespace
