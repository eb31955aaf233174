/*
 * Tests the listing and opening of reward chests through the same requests the client sends. A
 * test registers an account, writes chest counts straight into its row, opens chests, and then
 * compares the answer with the user's coins, the chests left and the ledger. Those three must
 * change together or not at all, also when several requests arrive at once. Counts have to be set
 * before opening, because the tests have no request that grants a chest.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/records/ChestInfoCanvasData.h"
#include "server/core/Ledger.h"
#include "server/support/ServerFixture.h"

namespace {

using ChestRoot = ChestInfoCanvasData::Root;

// These are the exact spellings the requests accept; matching is case-sensitive and allows no
// extra space.
const std::vector<std::string> kChestTypes = {"WoodChest", "IronChest", "BronzeChest", "SilverChest", "GoldChest"};

// Info and Open both pass through Parse, so each answer read this way is also checked for arriving
// and for agreeing with the shared runner.
class ChestTest : public ServerFixture {
protected:
    // The chest page parses the raw body, not the runner's {code, data}.
    ChestRoot Parse(const Answer& answer) {
        // Uses EXPECT throughout because ASSERT works only in functions returning void. An
        // unreadable body yields an empty record, so the caller's own checks fail next instead of
        // the test crashing.
        EXPECT_TRUE(answer.arrived);
        auto root = json::ReadObject<ChestRoot>(answer.fetch);
        EXPECT_TRUE(root) << answer.fetch << ": " << (root ? "" : root.error().message);
        if (!root) return ChestRoot{};
        // The runner the page shares reads the same word from the body.
        EXPECT_EQ(answer.r.code, root->code);
        return *root;
    }
    ChestRoot Info(const std::string& type) {
        return Parse(Send(Intents::Id::GetChestInfo, Intents::GetChestInfo(sv, type)));
    }
    ChestRoot Open(const Account& a, const std::string& type) {
        return Parse(Send(Intents::Id::OpenChest, Intents::OpenChest(sv, a.token, a.userId, type)));
    }
    void SetChests(const Account& a, const std::string& column, int count) {
        // A column name cannot be a bound parameter, so it is joined into the statement, while the
        // values are bound by number: ?1 is the row and ?2 the count, whatever their order in the
        // text.
        ASSERT_TRUE(Db().Execute("UPDATE users SET " + column + " = ?2 WHERE id = ?1", {UserOf(a).row, count}));
    }
    std::vector<ledger::Stored> History(const Account& a) {
        auto history = ledger::ForUser(Db(), UserOf(a).row);
        EXPECT_TRUE(history);
        return history ? *history : std::vector<ledger::Stored>{};
    }
};

TEST_F(ChestTest, EveryKindListsItsPrizesAsTheChestPageReadsThem) {
    // Declared outside the loop, so an id may not be repeated in another kind of chest either.
    std::set<std::int32_t> allIds;
    for (const std::string& type : kChestTypes) {
        SCOPED_TRACE(type);
        ChestRoot root = Info(type);
        EXPECT_EQ(root.code, "successChestItems");
        ASSERT_GE(root.data.size(), 3u);
        std::int32_t lastOrd = 0;
        for (const ChestInfoCanvasData::Datum& prize : root.data) {
            EXPECT_TRUE(allIds.insert(prize.id).second) << "prize ids are unique: " << prize.id;
            EXPECT_FALSE(prize.title.empty());
            EXPECT_FALSE(prize.description.empty());
            // A full link on this server, whatever port it runs on.
            EXPECT_EQ(prize.imageUrl.rfind(BaseUrl() + "/img/", 0), 0u) << prize.imageUrl;
            // Must rise strictly within one kind, starting above 0, so equal places are refused as
            // well as falling ones.
            EXPECT_GT(prize.ord, lastOrd);
            lastOrd = prize.ord;
        }
    }
}

TEST_F(ChestTest, AnUnknownChestTypeIsRefused) {
    Account ann = Register();
    // Gives the account a chest, so that a refusal below cannot be put down to having none.
    SetChests(ann, "wood_chests", 1);
    for (const std::string type : {"", "woodchest", "Wood", "DiamondChest", "WoodChest "}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(Send(Intents::Id::GetChestInfo, Intents::GetChestInfo(sv, type)).r.code, "invalidRequest");
        EXPECT_EQ(Send(Intents::Id::OpenChest, Intents::OpenChest(sv, ann.token, ann.userId, type)).r.code,
                  "invalidRequest");
    }
    EXPECT_EQ(UserOf(ann).woodChests, 1);
}

TEST_F(ChestTest, OpeningTakesOneChestAndCreditsTheListedPrize) {
    Account ann = Register();
    SetChests(ann, "gold_chests", 1);
    // A second kind is stocked to show that opening a gold chest leaves the others alone.
    SetChests(ann, "wood_chests", 2);
    std::map<std::int32_t, std::string> titles;
    // The titles are collected first because the answer to an opening names the prize by id, while
    // the ledger entry uses its title.
    for (const ChestInfoCanvasData::Datum& prize : Info("GoldChest").data) titles[prize.id] = prize.title;

    ChestRoot won = Open(ann, "GoldChest");
    ASSERT_EQ(won.code, "successChestOpen");
    ASSERT_TRUE(titles.count(won.winId)) << "the won prize is one the page lists: " << won.winId;
    EXPECT_GT(won.winCoins, 0);
    accounts::User user = UserOf(ann);
    EXPECT_EQ(user.goldChests, 0);
    EXPECT_EQ(user.woodChests, 2);
    // A new account starts with 0 coins, so the balance equals this one prize.
    EXPECT_EQ(user.coins, won.winCoins);
    EXPECT_EQ(user.coinsEarned, won.winCoins);

    std::vector<ledger::Stored> history = History(ann);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].entry.name, "Gold Chest: " + titles[won.winId]);
    EXPECT_EQ(history[0].entry.payout, won.winCoins);
    EXPECT_EQ(history[0].entry.status, "1");

    // The last one is gone: the next open finds none and changes nothing.
    ChestRoot none = Open(ann, "GoldChest");
    EXPECT_EQ(none.code, "noChestAvailable");
    EXPECT_EQ(UserOf(ann).coins, won.winCoins);
    EXPECT_EQ(History(ann).size(), 1u);
}

TEST_F(ChestTest, WithoutAChestOfTheKindNothingIsOpened) {
    Account ann = Register();
    // Chests of another kind must not stand in for the missing one, nor be used up by the attempt.
    SetChests(ann, "iron_chests", 3);
    EXPECT_EQ(Open(ann, "SilverChest").code, "noChestAvailable");
    accounts::User user = UserOf(ann);
    EXPECT_EQ(user.coins, 0);
    EXPECT_EQ(user.ironChests, 3);
    EXPECT_TRUE(History(ann).empty());
}

TEST_F(ChestTest, AnotherAccountsTokenCannotOpenItsChests) {
    Account ann = Register();
    Account bob = Register();
    SetChests(ann, "wood_chests", 1);
    // Pairs one account's token with the other's id; the chest count below shows the refusal came
    // before anything was taken.
    Answer answer = Send(Intents::Id::OpenChest, Intents::OpenChest(sv, bob.token, ann.userId, "WoodChest"));
    EXPECT_EQ(answer.r.code, "invalidToken");
    EXPECT_EQ(UserOf(ann).woodChests, 1);
}

TEST_F(ChestTest, SimultaneousOpensOfOneChestPayOnce) {
    Account ann = Register();
    SetChests(ann, "bronze_chests", 1);
    auto answers = SendAtOnce(Intents::Id::OpenChest, Intents::OpenChest(sv, ann.token, ann.userId, "BronzeChest"), 5);
    // The map counts answers by code: of five requests for one chest, one wins and four find none.
    EXPECT_EQ(answers, (std::map<std::string, int>{{"successChestOpen", 1}, {"noChestAvailable", 4}}));
    accounts::User user = UserOf(ann);
    EXPECT_EQ(user.bronzeChests, 0);
    std::vector<ledger::Stored> history = History(ann);
    ASSERT_EQ(history.size(), 1u);
    // The answers alone would not reveal a double credit, so the balance is compared with the
    // single ledger entry.
    EXPECT_EQ(user.coins, history[0].entry.payout);
}

TEST_F(ChestTest, ManyOpensDrawVariedListedPrizesAndPayEachOne) {
    Account ann = Register();
    constexpr int kChests = 30;
    SetChests(ann, "wood_chests", kChests);
    // Each listed prize starts at 0, so count() tells whether a prize is listed and the number
    // tells how often it was won.
    std::map<std::int32_t, int> listed;
    for (const ChestInfoCanvasData::Datum& prize : Info("WoodChest").data) listed[prize.id] = 0;
    std::int64_t total = 0;
    for (int i = 0; i < kChests; ++i) {
        ChestRoot won = Open(ann, "WoodChest");
        ASSERT_EQ(won.code, "successChestOpen");
        ASSERT_TRUE(listed.count(won.winId)) << won.winId;
        ++listed[won.winId];
        total += won.winCoins;
    }
    int distinct = 0;
    // The comparison adds 1 for a prize won at least once and 0 otherwise. The check after it
    // could fail by chance only if all 30 draws gave the same prize.
    for (const auto& [id, times] : listed) distinct += times > 0;
    EXPECT_GT(distinct, 1) << "the draw is not fixed";
    EXPECT_EQ(UserOf(ann).coins, total);
    EXPECT_EQ(UserOf(ann).woodChests, 0);
    EXPECT_EQ(Open(ann, "WoodChest").code, "noChestAvailable");
}

}  // namespace
