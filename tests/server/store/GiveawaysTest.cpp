/*
 * Exercises the giveaway list and the entry request: order of the list, the fee, refusals, the
 * drawing of a winner and removal along with the account. Most tests take an open giveaway from
 * the list, fund an account with GiveCoins, enter, and then read the list and the database again.
 * An ending is forced by moving the end time in the table, after which the next reading of the
 * list must show the winner.
 */
#include <gtest/gtest.h>

#include "platform/text/Utf16.h"
#include "server/store/StoreFixture.h"

namespace storetest {
namespace {

class GiveawaysTest : public StoreFixture {
protected:
    // Returns a copy, which later serves as the "before" state when participants are compared with
    // a new Find. Without an open giveaway it records a failure but doesn't stop the test: the
    // caller goes on with a default record.
    StoreClass::Giveaway FirstOpen() {
        for (const StoreClass::Giveaway& g : Giveaways().data)
            if (g.status != 0) return g;
        ADD_FAILURE() << "no open giveaway";
        return {};
    }
    // Asks for the list again on each call, so it shows the status, winner and participants as
    // they are after the steps before it.
    StoreClass::Giveaway Find(std::int32_t id) {
        for (const StoreClass::Giveaway& g : Giveaways().data)
            if (g.id == id) return g;
        ADD_FAILURE() << "no giveaway " << id;
        return {};
    }
    // Sets the end just before the server's own clock, so the giveaway counts as ended at once and
    // no test has to wait. A failed ASSERT here leaves only this helper, not the calling test.
    void EndNow(std::int32_t id) {
        ASSERT_TRUE(Db().Execute("UPDATE giveaways SET ends = ?2 WHERE id = ?1",
                                 {std::int64_t{id}, server->context().now() - 1}));
    }
};

TEST_F(GiveawaysTest, OpenGiveawaysComeFirstAndEndedOnesNameTheirWinner) {
    GiveawayRoot root = Giveaways();
    EXPECT_EQ(root.code, "rGiveawaysReceived");
    ASSERT_GE(root.data.size(), 4u);
    EXPECT_LE(root.data.size(), 20u) << "the page shows twenty";
    // Read after the list was fetched, so the end of a giveaway already listed as ended can't lie
    // beyond it.
    const std::int64_t now = server->context().now();
    // Once seenEnded is set, an open giveaway fails the test: open, open, ended passes, while
    // open, ended, open fails at the third.
    bool seenEnded = false, seenOpen = false;
    for (const StoreClass::Giveaway& g : root.data) {
        EXPECT_FALSE(g.code.empty());
        EXPECT_FALSE(g.name.empty());
        EXPECT_GT(g.entryFee, 0);
        EXPECT_LT(g.started, g.ends);
        EXPECT_TRUE(g.icon.starts_with(BaseUrl() + "/img/")) << g.icon;
        if (g.status == 0) {
            seenEnded = true;
            EXPECT_LE(g.ends, now);
            EXPECT_FALSE(g.winner.empty()) << g.name;
        } else {
            EXPECT_FALSE(seenEnded) << "open giveaways first";
            seenOpen = true;
            EXPECT_GT(g.ends, now + 86400) << "the demo's giveaways stay open for days";
            EXPECT_EQ(g.winner, "");
        }
    }
    EXPECT_TRUE(seenOpen);
    EXPECT_TRUE(seenEnded);
}

TEST_F(GiveawaysTest, AnEntryTakesTheFeeOnceAndMatchesTheClientsOwnRecord) {
    Account ann = Register();
    StoreClass::Giveaway g = FirstOpen();
    // The 10 extra coins must be left over, which shows that the fee and nothing more was taken.
    GiveCoins(ann, g.entryFee + 10);

    Answer answer = Enter(ann, g.id);
    EXPECT_EQ(answer.r.code, "giveawayEntered") << answer.fetch;
    accounts::User user = UserOf(ann);
    EXPECT_EQ(user.coins, 10);
    EXPECT_EQ(Find(g.id).participants, g.participants + 1);

    // The popup's prepared transaction; the same id keeps the merged history
    // from showing the entry twice.
    auto tx = Db().QueryOne(
        "SELECT name, provider, transaction_id, offer_id, payout, status FROM transactions "
        "WHERE account = ?1 ORDER BY id DESC LIMIT 1",
        {user.row});
    // The query must have worked and also have found a row before (*tx) can be read.
    ASSERT_TRUE(tx && *tx);
    // The three dots are expected after every name, also one shorter than the cut.
    EXPECT_EQ((*tx)->Text(0), "GWY: " + utf16::Prefix(g.name, 20) + "...");
    EXPECT_EQ((*tx)->Text(1), "Quillmark");
    // A SHA-1 in hex has 40 digits, so 24 of them from position 16 are its tail.
    EXPECT_EQ((*tx)->Text(2), sv.SHA1(g.code).substr(16, 24));
    EXPECT_EQ((*tx)->Text(3), g.code);
    EXPECT_EQ((*tx)->Int(4), -g.entryFee);
    EXPECT_EQ((*tx)->Text(5), "1");

    // A repeated entry gets its own code and must leave both the balance and the participant count
    // as the first entry left them.
    EXPECT_EQ(Enter(ann, g.id).r.code, "giveawayAlreadyEntered");
    EXPECT_EQ(UserOf(ann).coins, 10);
    EXPECT_EQ(Find(g.id).participants, g.participants + 1);
}

TEST_F(GiveawaysTest, EveryAccountMayEnterTheSameGiveaway) {
    StoreClass::Giveaway g = FirstOpen();
    for (int i = 0; i < 3; ++i) {
        Account a = Register();
        GiveCoins(a, g.entryFee);
        EXPECT_EQ(Enter(a, g.id).r.code, "giveawayEntered") << i;
        EXPECT_EQ(UserOf(a).coins, 0);
    }
    EXPECT_EQ(Find(g.id).participants, g.participants + 3);
}

TEST_F(GiveawaysTest, RefusedEntriesChangeNothing) {
    Account ann = Register();
    Account bob = Register();
    StoreClass::Giveaway open = FirstOpen();
    // Relies on the order of the list: ended giveaways come last. The ASSERT below stops the test
    // if the last one is still open.
    StoreClass::Giveaway ended = Giveaways().data.back();
    ASSERT_EQ(ended.status, 0);
    // Far more than a fee, so that none of the cases below can be refused for lack of coins.
    GiveCoins(ann, 1'000'000);
    // A valid request. The Resigned cases change one named argument of it each, so the refusal
    // comes from that argument.
    auto enter = Intents::EnterGiveaway(sv, ann.userId, open.id, ann.token);
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* code;
    };
    const Case cases[] = {
        {"ended", Intents::EnterGiveaway(sv, ann.userId, ended.id, ann.token), "giveawayEnded"},
        {"unknown", Intents::EnterGiveaway(sv, ann.userId, 424242, ann.token), "giveawayUnavailable"},
        {"id not a number", Resigned(enter, "giveawayId", "x1"), "invalidRequest"},
        {"another account's token", Resigned(enter, "token", bob.token), "invalidToken"},
        {"no token", Resigned(enter, "token", ""), "invalidToken"},
    };
    for (const Case& c : cases) {
        Answer answer = Send(Intents::Id::EnterGiveaway, c.arguments);
        EXPECT_EQ(answer.r.code, c.code) << c.name << ": " << answer.fetch;
    }
    EXPECT_EQ(UserOf(ann).coins, 1'000'000);

    // One coin below the fee is the nearest balance that must still be refused.
    GiveCoins(bob, open.entryFee - 1);
    EXPECT_EQ(Enter(bob, open.id).r.code, "insufficientFunds");
    EXPECT_EQ(UserOf(bob).coins, open.entryFee - 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM giveaway_entries"), 0);
    EXPECT_EQ(Find(open.id).participants, open.participants);
}

TEST_F(GiveawaysTest, AGiveawayThatEndsGetsOneOfItsEntrantsAsWinner) {
    StoreClass::Giveaway g = FirstOpen();
    Account ann = Register();
    Account bob = Register();
    ASSERT_TRUE(
        Db().Execute("UPDATE users SET first_name = 'Ann', last_name = 'Kowalski' WHERE user_id = ?1", {ann.userId}));
    ASSERT_TRUE(
        Db().Execute("UPDATE users SET first_name = 'Bob', last_name = 'Lee' WHERE user_id = ?1", {bob.userId}));
    for (const Account& a : {ann, bob}) {
        GiveCoins(a, g.entryFee);
        ASSERT_EQ(Enter(a, g.id).r.code, "giveawayEntered");
    }
    EndNow(g.id);
    StoreClass::Giveaway ended = Find(g.id);
    EXPECT_EQ(ended.status, 0);
    // The draw may pick either entrant, so both names pass. The winner is shown by first name and
    // last initial.
    EXPECT_TRUE(ended.winner == "Ann K." || ended.winner == "Bob L.") << ended.winner;
    EXPECT_EQ(Find(g.id).winner, ended.winner) << "drawn once";

    // The first giveaway has ended by now, so this picks another one, which nobody has entered.
    StoreClass::Giveaway empty = FirstOpen();
    EndNow(empty.id);
    EXPECT_EQ(Find(empty.id).winner, "No entrants");
}

TEST_F(GiveawaysTest, DeletingAnAccountRemovesItsEntriesAndOrders) {
    Account ann = Register();
    StoreClass::Giveaway g = FirstOpen();
    StoreClass::Listing listing = FirstListing("game");
    GiveCoins(ann, 1'000'000);
    ASSERT_EQ(Enter(ann, g.id).r.code, "giveawayEntered");
    ASSERT_EQ(Buy(ann, listing.id).r.code, "successPurchase");
    // Ann is the only one to enter or buy in this test, so the counts below can cover the whole
    // tables.
    auto deleted = accounts::Delete(Db(), UserOf(ann));
    ASSERT_TRUE(deleted) << deleted.error().message;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM giveaway_entries"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM purchases"), 0);
}

}  // namespace
}  // namespace storetest
