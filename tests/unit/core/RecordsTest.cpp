#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "core/records/ChestInfoCanvasData.h"
#include "core/records/CountryClass.h"
#include "core/records/OfferClass.h"
#include "core/records/ProviderFeeds.h"
#include "core/records/StoreClass.h"

namespace {

// Feed numbers that arrive as text must stay text: the reward shows their exact form.
static_assert(std::is_same_v<decltype(AdGateMediaFeed::OfferAdgatemedia::payout), std::string>);
static_assert(std::is_same_v<decltype(AdGemFeed::OfferAdgem::amount), std::string>);
static_assert(std::is_same_v<decltype(ZelvoraFeed::OfferZelvora::payout), std::string>);
static_assert(std::is_same_v<decltype(OfferClass::Offer::reward), std::string>);

// A reader leaves missing members at these defaults, and the rules built on them
// depend on it: a My Offers record without a status is not counted as started, a
// giveaway without a status reads as ended, a blank listing costs nothing.
TEST(Records, MissingMembersReadAsEmptyTextAndZero) {
    OfferClass::Offer offer;
    EXPECT_EQ(offer.status, "");
    EXPECT_EQ(offer.sprite, nullptr);

    OfferClass::Transaction transaction;
    EXPECT_EQ(transaction.payout, 0);
    EXPECT_EQ(transaction.date, 0);
    EXPECT_EQ(transaction.status, "");

    StoreClass::Listing listing;
    EXPECT_EQ(listing.price, 0.0);
    EXPECT_EQ(listing.spriteIcon, nullptr);
    EXPECT_EQ(StoreClass::Giveaway{}.status, 0);
    EXPECT_EQ(StoreClass::Delivery{}.status, 0);
    EXPECT_EQ(ChestInfoCanvasData::Datum{}.id, 0);

    AyetFeed::OfferAyet ayet;
    EXPECT_EQ(ayet.payout_usd, 0.0);
    EXPECT_FALSE(ayet.require_reservation);
    EXPECT_TRUE(ayet.countries.empty());
    EXPECT_EQ(PollfishFeed::Survey{}.survey_cpa, 0);
    EXPECT_TRUE(OfferToroFeed::OfferToro{}.verticals.empty());
    EXPECT_TRUE(CountryClass::Country{}.Code.empty());
}

}  // namespace
