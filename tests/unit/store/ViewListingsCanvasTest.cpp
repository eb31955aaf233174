// The listings page: one request per type every 240 s at most, stamped when
// it is sent; the ten slots; the price line; the "Error" popup; pictures.

#include "store/ViewListingsCanvas.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "store/NoListingIcon.h"
#include "store/StoreListing.h"
#include "unit/store/StoreFixture.h"

namespace {

using Listings = std::vector<StoreClass::Listing>;
using Strings = std::vector<std::string>;

class ViewListingsTest : public StoreFixture {
protected:
    // Walks the slots in order and skips hidden ones, so the result can be shorter than kSlots,
    // and its positions are those among the visible cards, not slot numbers.
    Strings ShownTitles() const {
        Strings titles;
        for (std::size_t k = 0; k < ViewListingsCanvas::kSlots; ++k) {
            Node& slot = PageNode("objectListings", k);
            if (slot.visible) titles.push_back(TextAt(slot, "textTitle"));
        }
        return titles;
    }
    void Wait(int seconds) { fake.clock.Advance(seconds); }
};

// The member pointers let one test body reach the list and the time stamp that belong to each type
// on the controller.
struct TypeCase {
    const char* type;
    const char* title;
    std::vector<StoreClass::Listing> Controller::*list;
    std::int32_t Controller::*time;
};

// GoogleTest finds this overload by argument lookup and prints the type's word for a failing case
// instead of the raw bytes of the struct.
void PrintTo(const TypeCase& c, std::ostream* os) {
    *os << c.type;
}

class ListingTypes : public ViewListingsTest, public testing::WithParamInterface<TypeCase> {};

TEST_P(ListingTypes, EachTypeHasItsTitleAndItsOwnCache) {
    const TypeCase& c = GetParam();
    OpenListings(c.type);
    EXPECT_EQ(TextAt(Page(), "textPanelListingsTitle"), c.title);
    // An assertion that ends the test, since the answer below indexes the first exchange.
    ASSERT_EQ(Exchanges("GetStoreListings").size(), 1u);
    EXPECT_EQ(controller->*c.time, controller->GetUnix()) << "stamped when sent";
    AnswerListings(Exchanges("GetStoreListings")[0], MakeListings(2, c.type));
    EXPECT_EQ(ShownTitles(), (Strings{"Listing 1", "Listing 2"}));
    EXPECT_EQ((controller->*c.list).size(), 2u);

    // Only this type's list was filled.
    std::size_t filled = 0;
    // Counts the lists that hold something. A count of 1, together with the size of 2 checked
    // above, means that the answer went to this type's list and to no other.
    for (auto list : {&Controller::withdrawStoreListings, &Controller::giftcodeStoreListings,
                      &Controller::mysteryStoreListings, &Controller::gameStoreListings})
        filled += (controller->*list).empty() ? 0 : 1;
    EXPECT_EQ(filled, 1u);

    // A visit to another type asks again; one back to this type does not.
    OpenListings(std::string(c.type) == "game" ? "withdraw" : "game");
    // The count covers the whole test: one request for this type and one for the other. The second
    // is left unanswered, which must not disturb the first type's cache.
    EXPECT_EQ(Exchanges("GetStoreListings").size(), 2u);
    OpenListings(c.type);
    // Still two, so the titles below come from the stored list and not from a new answer.
    EXPECT_EQ(Exchanges("GetStoreListings").size(), 2u);
    EXPECT_EQ(ShownTitles(), (Strings{"Listing 1", "Listing 2"}));
}

// Each row ties a type to its own list and stamp. A new type needs a row here with both members,
// or its cache goes unchecked.
INSTANTIATE_TEST_SUITE_P(Types, ListingTypes,
                         testing::Values(TypeCase{"withdraw", "Payment options", &Controller::withdrawStoreListings,
                                                  &Controller::updatedWithdrawStoreTime},
                                         TypeCase{"giftcode", "Gift Code listings", &Controller::giftcodeStoreListings,
                                                  &Controller::updatedGiftcodeStoreTime},
                                         TypeCase{"mystery", "Mystery Box listings", &Controller::mysteryStoreListings,
                                                  &Controller::updatedMysteryStoreTime},
                                         TypeCase{"game", "Game listings", &Controller::gameStoreListings,
                                                  &Controller::updatedGameStoreTime}));

TEST_F(ViewListingsTest, TheCacheHoldsFor239SecondsAndAsksAgainAt240) {
    OpenListings("giftcode");
    AnswerListings(Exchanges("GetStoreListings")[0], MakeListings(3, "giftcode"));
    // Read after the answer, yet it is still the time of sending; both limits below are counted
    // from it.
    const std::int32_t sent = controller->updatedGiftcodeStoreTime;

    // Here "withdraw" names a page, not the listing type of the same word. Visiting it sends no
    // GetStoreListings request, as the counts below show.
    Open("withdraw");
    // Stamps are whole seconds while the clock has fractions. Half a second past 239 still counts
    // as an age of 239, under the limit, and leaves room for the frames that follow.
    fake.clock.Set(static_cast<double>(sent) + 239.5);
    OpenListings("giftcode");
    EXPECT_EQ(Exchanges("GetStoreListings").size(), 1u) << "239 s: cached";
    EXPECT_EQ(ShownTitles().size(), 3u);

    Open("withdraw");
    fake.clock.Set(static_cast<double>(sent) + 240.0);
    OpenListings("giftcode");
    EXPECT_EQ(Exchanges("GetStoreListings").size(), 2u) << "240 s: asked again";
    // Sending again moves the stamp, so the next period runs from here: a stamp of 1000 becomes
    // 1240, and the list then holds until 1480.
    EXPECT_EQ(controller->updatedGiftcodeStoreTime, sent + 240);
}

// Because the stamp is written on sending and a network failure does not take it back, the page
// waits out the 240 s before it asks again.
TEST_F(ViewListingsTest, ALostAnswerStillCountsAsARequest) {
    OpenListings("mystery");
    fake.http.FailNetwork(Exchanges("GetStoreListings")[0], "connection refused");
    Step(2);
    EXPECT_EQ(ShownTitles(), Strings{}) << "the slots keep the template's state";
    EXPECT_EQ(Messages().size(), 0u);

    Open("withdraw");
    OpenListings("mystery");
    // The second visit comes well within the period, so the list stays empty and no retry goes
    // out.
    EXPECT_EQ(Exchanges("GetStoreListings").size(), 1u);
}

TEST_F(ViewListingsTest, TenSlotsShowTheFirstTenInOrderAndAnEmptyListHidesThemAll) {
    OpenListings("game");
    // Eleven is one more than the slots can hold; the last listing has to be left out without an
    // error.
    AnswerListings(Exchanges("GetStoreListings")[0], MakeListings(11, "game"));
    Strings ten;
    for (int i = 1; i <= 10; ++i) ten.push_back("Listing " + std::to_string(i));
    EXPECT_EQ(ShownTitles(), ten);

    // 300 s is past the 240 s limit, so the visit below sends a second request, the one at index
    // 1.
    fake.clock.Advance(300);
    Open("withdraw");
    OpenListings("game");
    // An empty list is a valid answer: it replaces the ten stored listings, and the cards filled
    // earlier are hidden again.
    AnswerListings(Exchanges("GetStoreListings")[1], {});
    EXPECT_EQ(ShownTitles(), Strings{});
}

TEST_F(ViewListingsTest, AnUnknownTypeKeepsTheTemplateTitleAndSendsNothing) {
    OpenListings("vouchers");
    EXPECT_EQ(TextAt(Page(), "textPanelListingsTitle"), "Listings");
    EXPECT_EQ(Exchanges("GetStoreListings").size(), 0u);
    EXPECT_EQ(ShownTitles(), Strings{});
}

TEST_F(ViewListingsTest, AnUnexpectedAnswerShowsTheRawTextAndLeavesTheCache) {
    // Put in directly, without a request, so there is a stored list that a bad answer could
    // wrongly replace.
    controller->withdrawStoreListings = MakeListings(1, "withdraw");
    // The first body is well-formed JSON with a code the page does not expect, the second is not
    // JSON at all. Both must end in the same popup.
    const Strings bodies{R"({"code":"rMaintenance","data":[]})", "<html>busy</html>"};
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(bodies[i]);
        // Moves past the 240 s limit in each round, so each opening sends a request and the last
        // exchange is the one to answer.
        fake.clock.Advance(300);
        OpenListings("withdraw");
        // Taken after the opening, so it is this round's stamp. It must survive the bad answer,
        // which means that an error does not lead to an early retry.
        const std::int32_t sent = controller->updatedWithdrawStoreTime;
        AnswerRaw(Exchanges("GetStoreListings").back(), bodies[i]);
        ASSERT_FALSE(Messages().empty());
        // Messages runs from the bottom popup up, so its last entry is the newest even if the
        // first round's popup is still open.
        EXPECT_EQ(Messages().back(),
                  std::make_pair(std::string("Error"), "Unexpected server response. Restart the app. " + bodies[i]));
        EXPECT_EQ(controller->withdrawStoreListings.size(), 1u);
        EXPECT_EQ(controller->updatedWithdrawStoreTime, sent);
    }
}

// The line shows price times coinValue: 1.25 x 999 gives 1248.75.
struct PriceCase {
    double price;
    std::int32_t coinValue;
    const char* line;
};

void PrintTo(const PriceCase& c, std::ostream* os) {
    *os << c.price << " x " << c.coinValue;
}

class ListingPrices : public ViewListingsTest, public testing::WithParamInterface<PriceCase> {};

TEST_P(ListingPrices, TheCardShowsTheProductInTheGeneralFormat) {
    const PriceCase& c = GetParam();
    // Set before the answer arrives, because the cards and their cost lines are filled from it.
    controller->coinValue = c.coinValue;
    OpenListings("giftcode");
    AnswerListings(Exchanges("GetStoreListings")[0], {MakeListing(7, "giftcode", c.price)});
    EXPECT_EQ(TextAt(PageNode("objectListings", 0), "textCost"), c.line);
}

// The rows cover a whole product shown without decimals, a fraction kept as it is, a rounding
// residue that must not show, and zero, which still gets a line.
INSTANTIATE_TEST_SUITE_P(Cases, ListingPrices,
                         testing::Values(PriceCase{1.5, 1000, "Price: 1500 Coins"},
                                         PriceCase{1.25, 999, "Price: 1248.75 Coins"},
                                         // 0.1 x 3 is 0.30000000000000004: fifteen digits round it.
                                         PriceCase{0.1, 3, "Price: 0.3 Coins"}, PriceCase{0, 1000, "Price: 0 Coins"}));

TEST_F(ViewListingsTest, CardsLoadTheirPicturesAndAFailureShowsThePlaceholder) {
    OpenListings("mystery");
    AnswerListings(Exchanges("GetStoreListings")[0], MakeListings(2, "mystery"));
    // One download for each filled card, in slot order, so download 0 belongs to the first card
    // and download 1 to the second.
    ASSERT_EQ(fake.pictures.downloads.size(), 2u);
    EXPECT_EQ(fake.pictures.downloads[0].url, MakeListing(1, "mystery").icon);
    const auto picture = FakePictures::SolidImage(8, 8);
    fake.pictures.Complete(0, picture);
    fake.pictures.Complete(1, Fail("decode failed"));
    Step(1);
    EXPECT_EQ(WidgetAt<Picture>(PageNode("objectListings", 0), "icon").image, picture);
    EXPECT_EQ(controller->mysteryStoreListings[0].spriteIcon.Get(), picture) << "the cached record shares it";
    EXPECT_EQ(WidgetAt<Picture>(PageNode("objectListings", 1), "icon").image, NoListingIcon());
    // A failed download leaves the record without a picture; the placeholder is put only on the
    // card's widget.
    EXPECT_EQ(controller->mysteryStoreListings[1].spriteIcon.Get(), nullptr);

    // The popup of a card shows the picture the card downloaded.
    Press(PageNode("objectListings", 0));
    Step(1);
    Node& popup = PopupNamed("ListingInfoBanner");
    EXPECT_EQ(TextAt(popup, "textTitle"), "Listing 1");
    EXPECT_EQ(WidgetAt<Picture>(popup, "icon").image, picture);
}

}  // namespace
