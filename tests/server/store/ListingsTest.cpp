/*
 * Exercises the store's listings and purchases from the request down to the tables. A listing is
 * fetched as the client sees it, ClientCost works out its cost from that record and the coin
 * value, and the account is given a balance chosen around that cost. After buying, the tests
 * compare the balance, the transactions, the purchases and the deliveries, which all have to tell
 * the same story. Refused and simultaneous purchases are checked in the same way, for what they
 * leave unchanged.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "server/core/Economy.h"
#include "server/store/StoreFixture.h"

namespace storetest {
namespace {

class ListingsTest : public StoreFixture {};

// Keeps empty pieces, since those are what the prize check looks for: "a,,b" gives "a", "" and
// "b", and "a," ends with an empty piece. An empty list gives one empty piece, so a mystery box
// without prizes fails that check too.
std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = list.find(',', start);
        // For the last piece comma is npos, and the huge length that results is cut by substr to
        // the rest of the string.
        items.push_back(list.substr(start, comma - start));
        if (comma == std::string::npos) return items;
        start = comma + 1;
    }
}

TEST_F(ListingsTest, EachTypeListsItsOwnListingsInTheClientsForm) {
    // Shared by all four types, so an id that turns up under two types is caught as well as one
    // repeated within a list.
    std::set<std::int32_t> ids;
    for (std::string type : {"withdraw", "giftcode", "mystery", "game"}) {
        ListingsRoot root = Listings(type);
        EXPECT_EQ(root.code, "rListingsReceived") << type;
        ASSERT_GE(root.data.size(), 3u) << type;
        EXPECT_LE(root.data.size(), 10u) << type << ": the page shows ten";
        for (const StoreClass::Listing& l : root.data) {
            EXPECT_EQ(l.type, type);
            EXPECT_TRUE(ids.insert(l.id).second) << "listing ids are unique";
            EXPECT_FALSE(l.name.empty());
            EXPECT_FALSE(l.description.empty());
            EXPECT_FALSE(l.deliveryTime.empty());
            EXPECT_GT(l.price, 0);
            EXPECT_TRUE(l.icon.starts_with(BaseUrl() + "/img/")) << l.icon;
            if (type == "mystery") {
                // The popup splits at every comma without trimming: no empty prize.
                for (const std::string& prizes : {l.topPrizes, l.otherPrizes})
                    for (const std::string& prize : Split(prizes)) EXPECT_FALSE(prize.empty()) << l.name;
            } else {
                // Prize lists belong to mystery boxes; the other types send them empty.
                EXPECT_EQ(l.topPrizes, "");
                EXPECT_EQ(l.otherPrizes, "");
            }
        }
    }
}

TEST_F(ListingsTest, AnUnknownTypeIsRefusedAndAWithdrawnListingIsNotListed) {
    EXPECT_EQ(Send(Intents::Id::GetStoreListings, Intents::GetStoreListings(sv, "cars")).r.code, "invalidRequest");
    StoreClass::Listing first = FirstListing("game");
    // The row stays in the table with available set to 0, and the list must leave it out.
    ASSERT_TRUE(Db().Execute("UPDATE store_listings SET available = 0 WHERE id = ?1", {std::int64_t{first.id}}));
    for (const StoreClass::Listing& l : Listings("game").data) EXPECT_NE(l.id, first.id);
}

TEST_F(ListingsTest, APurchaseTakesTheCostRecordsTheOrderAndShowsItInTheDeliveries) {
    Account ann = Register();
    StoreClass::Listing listing = FirstListing("giftcode");
    const std::int32_t cost = ClientCost(listing, static_cast<std::int32_t>(settings.economy.coinValue));
    // The 7 coins beyond the cost must remain, which shows the exact amount charged.
    GiveCoins(ann, cost + 7);
    // Counted after the account has its coins, so that only what the purchase adds shows in the
    // difference.
    const std::int64_t before = Count("SELECT COUNT(*) FROM transactions");

    Answer answer = Buy(ann, listing.id);
    EXPECT_EQ(answer.r.code, "successPurchase") << answer.fetch;

    accounts::User user = UserOf(ann);
    EXPECT_EQ(user.coins, 7);
    EXPECT_EQ(user.coinsSpent, cost);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM transactions"), before + 1);
    auto tx = Db().QueryOne(
        "SELECT name, provider, offer_id, payout, status, transaction_id FROM transactions "
        "WHERE account = ?1 ORDER BY id DESC LIMIT 1",
        {user.row});
    ASSERT_TRUE(tx && *tx);
    EXPECT_EQ((*tx)->Text(0), listing.name);
    EXPECT_EQ((*tx)->Text(1), "Quillmark");
    EXPECT_EQ((*tx)->Text(2), listing.textId);
    // Spending is stored as a negative payout, while coinsSpent and the order's coins hold the
    // same amount as a positive number.
    EXPECT_EQ((*tx)->Int(3), -cost);
    EXPECT_EQ((*tx)->Text(4), "1");
    auto order = Db().QueryOne("SELECT email, locale, coins, listing FROM purchases WHERE account = ?1", {user.row});
    ASSERT_TRUE(order && *order);
    EXPECT_EQ((*order)->Text(0), ann.email);
    EXPECT_EQ((*order)->Text(1), "United States_US");
    // The locale is the country's name and code joined by an underscore.
    EXPECT_EQ((*order)->Int(2), cost);
    EXPECT_EQ((*order)->Int(3), listing.id);

    DeliveryRoot deliveries = Deliveries(ann);
    EXPECT_EQ(deliveries.code, "successGetPurchases");
    ASSERT_EQ(deliveries.data.size(), 1u);
    EXPECT_EQ(deliveries.data[0].name, listing.name);
    EXPECT_EQ(deliveries.data[0].status, 0) << "under review";
    EXPECT_EQ(deliveries.data[0].deliveryDate, "");
    // The delivery carries the transaction's id, which ties the order to its entry in the history.
    EXPECT_EQ(deliveries.data[0].textId, (*tx)->Text(5));
    // The purchase was made a moment before this clock reading, so the two times may differ a
    // little.
    EXPECT_NEAR(deliveries.data[0].date, server->context().now(), 60);
}

// The backend charges what the popup computed from the same price: the
// product's fraction dropped, also where the double product falls just
// short of a whole number.
TEST_F(ListingsTest, TheCostIsTheClientsTruncatedProduct) {
    struct Case {
        std::int64_t priceCents;
        std::int64_t coinValue;
        std::int32_t cost;
    };
    // 1.25 * 999 is 1248.75 and becomes 1248, while 1.50 * 1000 is exactly 1500. 0.29 * 100 comes
    // out in doubles just below 29 and becomes 28, so whole-number arithmetic in cents, which
    // gives 29, would charge one coin too many.
    const Case cases[] = {{125, 999, 1248}, {150, 1000, 1500}, {29, 100, 28}, {999, 1000, 9990}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.priceCents) + " cents at " + std::to_string(c.coinValue));
        // Clears the type, including the listing of the case before, so that FirstListing can only
        // find the one inserted next.
        ASSERT_TRUE(Db().Execute("DELETE FROM store_listings WHERE type = 'withdraw'"));
        ASSERT_TRUE(Db().Execute(
            "INSERT INTO store_listings (type, text_id, name, description, delivery_time, price_cents, icon) "
            "VALUES ('withdraw', 'case', 'Case', 'A case.', 'Now', ?1, '/img/case.png')",
            {c.priceCents}));
        ASSERT_TRUE(economy::Set(Db(), "coinValue", c.coinValue));
        StoreClass::Listing listing = FirstListing("withdraw");
        // Ties the client's formula to the number in the table first; the purchases below then
        // hold the backend to the same number.
        ASSERT_EQ(ClientCost(listing, static_cast<std::int32_t>(c.coinValue)), c.cost);

        // The two accounts fix the charge from both sides. A refusal at one coin less means that
        // more than cost - 1 is asked, and a purchase that leaves 0 means that exactly the cost
        // was taken.
        Account short1 = Register();
        GiveCoins(short1, c.cost - 1);
        EXPECT_EQ(Buy(short1, listing.id).r.code, "insufficientFunds");
        EXPECT_EQ(UserOf(short1).coins, c.cost - 1);

        Account exact = Register();
        GiveCoins(exact, c.cost);
        EXPECT_EQ(Buy(exact, listing.id).r.code, "successPurchase");
        EXPECT_EQ(UserOf(exact).coins, 0);
    }
}

TEST_F(ListingsTest, RefusedPurchasesChangeNothing) {
    Account ann = Register();
    Account bob = Register();
    GiveCoins(ann, 1'000'000);
    StoreClass::Listing listing = FirstListing("game");
    // Taken from another type than listing, so that withdrawing it leaves the valid request's own
    // listing on sale.
    StoreClass::Listing withdrawn = FirstListing("giftcode");
    ASSERT_TRUE(Db().Execute("UPDATE store_listings SET available = 0 WHERE id = ?1", {std::int64_t{withdrawn.id}}));
    auto purchase = Intents::Purchase(sv, ann.userId, ann.email, ann.token, listing.id, kCountryName, kCountryCode);
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* code;
    };
    // Only the changed argument can cause the refusal. 4294967296 is 2 to the power of 32 and
    // would turn into 0 if cut to 32 bits, so it has to be refused as malformed instead of being
    // looked up.
    const Case cases[] = {
        {"unknown listing", Resigned(purchase, "id", "987654"), "listingUnavailable"},
        {"withdrawn listing", Resigned(purchase, "id", std::to_string(withdrawn.id)), "listingUnavailable"},
        {"id not a number", Resigned(purchase, "id", "twelve"), "invalidRequest"},
        {"negative id", Resigned(purchase, "id", "-1"), "invalidRequest"},
        {"id beyond 32 bits", Resigned(purchase, "id", "4294967296"), "invalidRequest"},
        {"empty id", Resigned(purchase, "id", ""), "invalidRequest"},
        {"oversized locale", Resigned(purchase, "locale", std::string(300, 'x')), "invalidRequest"},
        {"another account's token", Resigned(purchase, "token", bob.token), "invalidToken"},
    };
    // The baseline comes after the coins were given, so that any transaction written from here on
    // belongs to a refused purchase.
    const std::int64_t transactions = Count("SELECT COUNT(*) FROM transactions");
    for (const Case& c : cases) {
        Answer answer = Send(Intents::Id::Purchase, c.arguments);
        EXPECT_EQ(answer.r.code, c.code) << c.name << ": " << answer.fetch;
    }
    EXPECT_EQ(UserOf(ann).coins, 1'000'000);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM transactions"), transactions);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM purchases"), 0);

    // This request is valid in every argument, which leaves the balance as the one reason to
    // refuse it.
    Account poor = Register();
    GiveCoins(poor, 1);
    EXPECT_EQ(Buy(poor, listing.id).r.code, "insufficientFunds");
    EXPECT_EQ(UserOf(poor).coins, 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM purchases"), 0);
}

TEST_F(ListingsTest, AMysteryBoxDrawsOneOfItsPrizesAndTheOrderNamesIt) {
    Account ann = Register();
    StoreClass::Listing box = FirstListing("mystery");
    const std::int32_t cost = ClientCost(box, static_cast<std::int32_t>(settings.economy.coinValue));
    // Both lists go into one set, because a box may draw from either.
    std::set<std::string> prizes;
    for (const std::string& list : {box.topPrizes, box.otherPrizes})
        for (const std::string& prize : Split(list)) prizes.insert(prize);
    constexpr int kOpened = 6;
    // Pays for exactly six boxes, so the final balance of 0 shows that each was charged once at
    // the same cost.
    GiveCoins(ann, cost * kOpened);
    for (int i = 0; i < kOpened; ++i) {
        Answer answer = Buy(ann, box.id);
        ASSERT_EQ(answer.r.code, "successPurchase") << answer.fetch;
        // The answer's data names the prize that was drawn.
        EXPECT_TRUE(prizes.contains(answer.r.data)) << answer.r.data;
    }
    EXPECT_EQ(UserOf(ann).coins, 0);
    DeliveryRoot deliveries = Deliveries(ann);
    ASSERT_EQ(deliveries.data.size(), static_cast<std::size_t>(kOpened));
    for (const StoreClass::Delivery& d : deliveries.data) {
        // Must hold before the substr below, which skips the box's name and the two characters of
        // ": " and would throw on a name shorter than that.
        ASSERT_TRUE(d.name.starts_with(box.name + ": ")) << d.name;
        EXPECT_TRUE(prizes.contains(d.name.substr(box.name.size() + 2))) << d.name;
    }
}

// Twenty purchases at once from an account that can pay for five: the
// conditional debit inside one write transaction lets exactly five through.
TEST_F(ListingsTest, ConcurrentPurchasesNeverOverspend) {
    Account ann = Register();
    StoreClass::Listing listing = FirstListing("giftcode");
    const std::int32_t cost = ClientCost(listing, static_cast<std::int32_t>(settings.economy.coinValue));
    GiveCoins(ann, 5 * cost);
    const accounts::User user = UserOf(ann);
    // All twenty requests carry these same arguments, and each still counts as a purchase of its
    // own.
    auto arguments = Intents::Purchase(sv, ann.userId, ann.email, ann.token, listing.id, kCountryName, kCountryCode);

    auto answers = SendAtOnce(Intents::Id::Purchase, arguments, 20);
    EXPECT_EQ(answers, (std::map<std::string, int>{{"successPurchase", 5}, {"insufficientFunds", 15}}));
    EXPECT_EQ(UserOf(ann).coins, 0);
    // The filter on negative payouts keeps the count to spending, whatever else the account's
    // history holds.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM transactions WHERE account = ?1 AND payout < 0", {user.row}), 5);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM purchases WHERE account = ?1", {user.row}), 5);
    // The balance column refuses to go negative on its own as well.
    EXPECT_FALSE(Db().Execute("UPDATE users SET coins = coins - 1 WHERE id = ?1", {user.row}));
}

}  // namespace
}  // namespace storetest
