/*
 * Runs the admin subcommands in the test's own process against the database that the fixture's
 * server is using, then looks at the exit status, the two output streams and the state left
 * behind. Admin calls RunAdminCommand with a locator that stands in for reading the server's
 * settings, and AdminOn puts the subcommand and --db in front so that the locator is not needed.
 * Effects are read through the ledger, the economy or a request to the running server, which shows
 * that changes arrive without a restart. In the refusal tests the status is 1 and the error text
 * must name the cause.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/records/AyetFeed.h"
#include "core/records/HomeCanvasData.h"
#include "core/records/OfferClass.h"
#include "platform/json/JsonRecord.h"
#include "server/admin/AdminCommands.h"
#include "server/core/Economy.h"
#include "server/core/Ledger.h"
#include "server/support/ServerFixture.h"

namespace {

// The status starts at -1, so an outcome that was never filled in cannot pass for success (0) or
// refusal (1).
struct Outcome {
    int status = -1;
    std::string out, err;
};

// The commands run on the database of a server that is serving it.
class AdminCommandsTest : public ServerFixture {
protected:
    Outcome Admin(std::vector<std::string> arguments) {
        std::ostringstream out, err;
        Outcome run;
        // Records each settings path it is asked for and answers with whatever located holds at
        // that moment. A test can therefore set the answer first and later check how often, and
        // with which path, the command asked.
        const DatabaseLocator locate = [this](const std::string& settingsPath) {
            askedSettings.push_back(settingsPath);
            return located;
        };
        run.status = RunAdminCommand(arguments, locate, out, err);
        run.out = out.str();
        run.err = err.str();
        return run;
    }
    // What the server's settings say, for commands without --db.
    Result<std::string> located = Fail("cannot read settings.toml");
    // One entry for each lookup, in order. The path is empty when the command line had no
    // --settings.
    std::vector<std::string> askedSettings;
    // A subcommand with this server's database.
    Outcome AdminOn(const std::string& subcommand, std::vector<std::string> arguments) {
        // Inserted at the front, so the subcommand comes first and --db stands before the
        // arguments of the test. These may include positional ones, as with set.
        arguments.insert(arguments.begin(), {subcommand, "--db", settings.db});
        return Admin(std::move(arguments));
    }
    std::vector<ledger::Stored> TransactionsOf(const Account& account) {
        auto all = ledger::ForUser(Db(), UserOf(account).row);
        EXPECT_TRUE(all) << all.error().message;
        return all ? *all : std::vector<ledger::Stored>{};
    }
    // Keeps the last match instead of stopping at the first. Once an offer has been revoked, this
    // returns the revocation and not the credit, which the tests on revoking depend on.
    std::optional<ledger::Stored> OfferTransaction(const Account& account, const std::string& offerId) {
        std::optional<ledger::Stored> found;
        for (const ledger::Stored& s : TransactionsOf(account))
            if (s.entry.offerId == offerId) found = s;
        return found;
    }
    // A spending, as a purchase makes it.
    void Spend(const Account& account, std::int64_t coins) {
        // The entry has an empty offer id, so OfferTransaction does not mistake the purchase for
        // an offer. Coins are given as a positive amount, and the assertion fails if the debit did
        // not go through.
        auto spent = Db().InTransaction<bool>([&] {
            return ledger::Debit(Db(), UserOf(account).row, coins,
                                 ledger::Entry{"Gift card", "Store", "", "", 0, "1", 0});
        });
        ASSERT_TRUE(spent && *spent);
    }
};

TEST_F(AdminCommandsTest, UsersListsEveryAccountWithItsCoins) {
    Outcome none = AdminOn("users", {});
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "no accounts\n");

    Account ann = Register("ann@example.org");
    Account bob = Register("bob@example.org");
    GiveCoins(bob, 70);
    Outcome listed = AdminOn("users", {});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // One line for each account, with user id, address and balance separated by tabs, Ann's before
    // Bob's as they registered.
    EXPECT_EQ(listed.out, ann.userId + "\tann@example.org\t" + std::to_string(UserOf(ann).coins) + "\n" + bob.userId +
                              "\tbob@example.org\t" + std::to_string(UserOf(bob).coins) + "\n");
    // The expected text takes its balances from the database, so this makes sure that the two
    // really differ by the 70 coins given.
    EXPECT_EQ(UserOf(bob).coins - UserOf(ann).coins, 70);
}

TEST_F(AdminCommandsTest, CompleteOfferCreditsTheCoinsWithATransactionNamingTheOffer) {
    Account ann = Register();
    accounts::User before = UserOf(ann);
    // Read before the command runs. The transaction's date must lie within 5 seconds of it.
    std::int64_t now = std::time(nullptr);
    Outcome run = AdminOn("complete-offer", {"--user", ann.userId, "--offer", "48213", "--payout", "450"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty());
    // Exactly one line of output, so the success message can be handled as a single record.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    EXPECT_NE(run.out.find("credited 450 coins to " + ann.userId + " for offer 48213"), std::string::npos) << run.out;

    accounts::User user = UserOf(ann);
    EXPECT_EQ(user.coins, before.coins + 450);
    EXPECT_EQ(user.coinsEarned, before.coinsEarned + 450);
    auto t = OfferTransaction(ann, "48213");
    ASSERT_TRUE(t);
    // Neither --name nor --provider was given, so the name is built from the offer id and the
    // provider falls back to AdGateMedia.
    EXPECT_EQ(t->entry.name, "Offer 48213");
    EXPECT_EQ(t->entry.provider, "AdGateMedia");
    EXPECT_EQ(t->entry.payout, 450);
    EXPECT_EQ(t->entry.status, "1");
    EXPECT_NEAR(t->entry.date, now, 5);
    EXPECT_FALSE(t->entry.transactionId.empty());
    EXPECT_NE(run.out.find(t->entry.transactionId), std::string::npos);
    // No chest unless one is asked for.
    EXPECT_EQ(user.woodChests + user.ironChests + user.bronzeChests + user.silverChests + user.goldChests,
              before.woodChests + before.ironChests + before.bronzeChests + before.silverChests + before.goldChests);
}

TEST_F(AdminCommandsTest, CompleteOfferTakesAnEmailProviderNameAndChest) {
    // Pairs a spelling of the chest with the counter it must raise. The counter is a pointer to
    // member, so one loop can read a different field of the user for each case.
    struct Case {
        std::string chest;
        std::int64_t accounts::User::*count;
    };
    // The spellings vary on purpose: with and without the "Chest" ending, and in mixed, lower and
    // upper case.
    const Case cases[] = {
        {"WoodChest", &accounts::User::woodChests}, {"iron", &accounts::User::ironChests},
        {"Bronze", &accounts::User::bronzeChests},  {"SILVERCHEST", &accounts::User::silverChests},
        {"goldchest", &accounts::User::goldChests},
    };
    int n = 0;
    for (const Case& c : cases) {
        Account a = Register();
        accounts::User before = UserOf(a);
        // A new account and a new offer id for each round, survey-1 to survey-5, so no case runs
        // into a credit left by an earlier one.
        std::string offer = "survey-" + std::to_string(++n);
        Outcome run = AdminOn("complete-offer", {"--user", a.email, "--offer", offer, "--payout", "75", "--provider",
                                                 "Pollfish", "--name", "Shopping habits survey", "--chest", c.chest});
        ASSERT_EQ(run.status, 0) << c.chest << ": " << run.err;
        accounts::User after = UserOf(a);
        EXPECT_EQ(after.*c.count, before.*c.count + 1) << c.chest;
        // The sum over all five counters rises by one as well, so no second kind of chest was
        // handed out along with the right one.
        EXPECT_EQ(
            after.woodChests + after.ironChests + after.bronzeChests + after.silverChests + after.goldChests,
            before.woodChests + before.ironChests + before.bronzeChests + before.silverChests + before.goldChests + 1)
            << c.chest;
        auto t = OfferTransaction(a, offer);
        ASSERT_TRUE(t) << c.chest;
        EXPECT_EQ(t->entry.name, "Shopping habits survey");
        EXPECT_EQ(t->entry.provider, "Pollfish");
    }
}

TEST_F(AdminCommandsTest, ACompletedOfferReachesTheClientWithTheNextUpdateCheck) {
    Account ann = Register();
    // A baseline: the account has no rows yet, so the change of answer code further down can only
    // come from the command.
    EXPECT_EQ(Send(Intents::Id::CheckUpdates, Intents::CheckUpdates(sv, ann.userId, ann.token)).r.code,
              "updateCheckedNoTransactions");

    ASSERT_EQ(AdminOn("complete-offer", {"--user", ann.userId, "--offer", "77001", "--payout", "300"}).status, 0);
    auto answer = Send(Intents::Id::CheckUpdates, Intents::CheckUpdates(sv, ann.userId, ann.token));
    ASSERT_EQ(answer.r.code, "updateCheckedTransactions") << answer.fetch;
    auto root = json::ReadObject<HomeCanvasData::Root>(answer.r.data);
    ASSERT_TRUE(root) << root.error().message;
    auto transactions = json::ReadArray<OfferClass::Transaction>(root->transactions);
    ASSERT_TRUE(transactions) << transactions.error().message;
    bool found = false;
    // Looks the row up by offer id and does not rely on its position. The flag is needed because a
    // loop that finds nothing would otherwise pass in silence.
    for (const OfferClass::Transaction& t : *transactions)
        if (t.offerId == "77001") {
            found = true;
            EXPECT_EQ(t.payout, 300);
            EXPECT_EQ(t.status, "1");
            EXPECT_EQ(t.provider, "AdGateMedia");
        }
    EXPECT_TRUE(found) << root->transactions;
}

TEST_F(AdminCommandsTest, CompleteOfferRefusesBadInputAndChangesNothing) {
    Account ann = Register();
    // Credited in advance for the "already credited" case below. The other cases use offer ids
    // that were not credited, so each meets just its own obstacle.
    ASSERT_EQ(AdminOn("complete-offer", {"--user", ann.userId, "--offer", "held", "--payout", "10"}).status, 0);
    const std::string tooLong(257, 'x');
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* says;
    };
    // Each entry has one thing wrong with it. 2147483648 is one more than the largest signed
    // 32-bit number, 2147483647, so it is well formed but out of range. The last two leave out a
    // required option altogether.
    const Case cases[] = {
        {"unknown user id", {"--user", std::string(32, 'a'), "--offer", "1", "--payout", "10"}, "no account"},
        {"unknown address", {"--user", "nobody@example.org", "--offer", "1", "--payout", "10"}, "no account"},
        {"letters", {"--user", ann.userId, "--offer", "1", "--payout", "ten"}, "--payout"},
        {"negative", {"--user", ann.userId, "--offer", "1", "--payout", "-5"}, "--payout"},
        {"fraction", {"--user", ann.userId, "--offer", "1", "--payout", "1.5"}, "--payout"},
        {"beyond 32 bits", {"--user", ann.userId, "--offer", "1", "--payout", "2147483648"}, "--payout"},
        {"empty payout", {"--user", ann.userId, "--offer", "1", "--payout", ""}, "--payout"},
        {"unknown chest", {"--user", ann.userId, "--offer", "1", "--payout", "5", "--chest", "Diamond"}, "chest"},
        {"empty offer", {"--user", ann.userId, "--offer", "", "--payout", "5"}, "offer id"},
        {"long name", {"--user", ann.userId, "--offer", "1", "--payout", "5", "--name", tooLong}, "name"},
        {"long provider", {"--user", ann.userId, "--offer", "1", "--payout", "5", "--provider", tooLong}, "provider"},
        {"already credited", {"--user", ann.userId, "--offer", "held", "--payout", "10"}, "already holds"},
        {"no --user", {"--offer", "1", "--payout", "5"}, "--user"},
        {"no --payout", {"--user", ann.userId, "--offer", "1"}, "--payout"},
    };
    // Taken after the credit for "held", so its 10 coins and its row are part of the state that
    // must not change.
    accounts::User before = UserOf(ann);
    std::size_t rows = TransactionsOf(ann).size();
    for (const Case& c : cases) {
        Outcome run = AdminOn("complete-offer", c.arguments);
        EXPECT_EQ(run.status, 1) << c.name;
        // A refusal writes to the error stream alone, so a script reading the normal output does
        // not take it for a result.
        EXPECT_TRUE(run.out.empty()) << c.name << ": " << run.out;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
    }
    accounts::User after = UserOf(ann);
    EXPECT_EQ(after.coins, before.coins);
    EXPECT_EQ(after.goldChests + after.woodChests, before.goldChests + before.woodChests);
    EXPECT_EQ(TransactionsOf(ann).size(), rows);
}

// A revocation is a row of its own: the app's update check brings every
// row it does not hold yet by transaction id, and a credited row rewritten in
// place would never reach it again.
TEST_F(AdminCommandsTest, RevokeOfferAddsARevocationRowAndTakesTheCoinsBackOnce) {
    Account ann = Register();
    accounts::User start = UserOf(ann);
    ASSERT_EQ(AdminOn("complete-offer", {"--user", ann.userId, "--offer", "9001", "--payout", "500", "--provider",
                                         "AdGem", "--name", "Dragonforge"})
                  .status,
              0);
    // A copy taken before the revocation, so the stored row can be compared with what it was.
    // Looking it up afterwards would find the revocation instead.
    ledger::Stored credit = *OfferTransaction(ann, "9001");
    std::int64_t now = std::time(nullptr);
    // Credited by user id and revoked by address: both ways of naming a user must lead to the same
    // account.
    Outcome run = AdminOn("revoke-offer", {"--user", ann.email, "--offer", "9001"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("took back 500 of 500 coins"), std::string::npos) << run.out;
    EXPECT_EQ(UserOf(ann).coins, start.coins);
    // The earned total goes back too, unlike with a purchase, which leaves coinsEarned as it is.
    EXPECT_EQ(UserOf(ann).coinsEarned, start.coinsEarned);

    std::vector<ledger::Stored> rows = TransactionsOf(ann);
    // Needed before the index below: with fewer than two rows, size() - 2 would wrap around to a
    // huge unsigned number.
    ASSERT_GE(rows.size(), 2u);
    const ledger::Stored& kept = rows[rows.size() - 2];
    const ledger::Stored& revocation = rows.back();
    // The credit stays as it was.
    EXPECT_EQ(kept.row, credit.row);
    EXPECT_EQ(kept.entry.transactionId, credit.entry.transactionId);
    EXPECT_EQ(kept.entry.status, "1");
    EXPECT_EQ(kept.entry.payout, 500);
    // The revocation names the same offer under a transaction id of its own.
    EXPECT_EQ(revocation.entry.offerId, "9001");
    EXPECT_EQ(revocation.entry.status, "2");
    EXPECT_EQ(revocation.entry.payout, -500);
    // The second row repeats the name and provider of the credit, although the revoke command was
    // given only the user and the offer.
    EXPECT_EQ(revocation.entry.name, "Dragonforge");
    EXPECT_EQ(revocation.entry.provider, "AdGem");
    EXPECT_NEAR(revocation.entry.date, now, 5);
    EXPECT_FALSE(revocation.entry.transactionId.empty());
    EXPECT_NE(revocation.entry.transactionId, credit.entry.transactionId);
    EXPECT_NE(run.out.find(revocation.entry.transactionId), std::string::npos) << run.out;

    // The app's next update check carries both rows, the revocation last.
    Answer check = Send(Intents::Id::CheckUpdates, Intents::CheckUpdates(sv, ann.userId, ann.token));
    ASSERT_EQ(check.r.code, "updateCheckedTransactions") << check.fetch;
    auto root = json::ReadObject<HomeCanvasData::Root>(check.r.data);
    ASSERT_TRUE(root) << check.fetch;
    auto history = json::ReadArray<OfferClass::Transaction>(root->transactions);
    ASSERT_TRUE(history && history->size() >= 2u) << root->transactions;
    EXPECT_EQ(history->back().transactionId, revocation.entry.transactionId);
    EXPECT_EQ(history->back().status, "2");
    EXPECT_EQ(history->back().payout, -500);
    EXPECT_EQ((*history)[history->size() - 2].status, "1");
    // The balance in the answer must agree with the rows: 500 credited and 500 taken back leave
    // the starting amount.
    EXPECT_EQ(root->main.coins, std::to_string(start.coins));

    // Twice is refused and changes nothing.
    Outcome again = AdminOn("revoke-offer", {"--user", ann.userId, "--offer", "9001"});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("already revoked"), std::string::npos) << again.err;
    EXPECT_EQ(UserOf(ann).coins, start.coins);
    // Compared with the count after the first revocation, so a refused second attempt has not
    // added a row.
    EXPECT_EQ(TransactionsOf(ann).size(), rows.size());

    // Once revoked, the offer may be credited anew, and that credit revoked in turn.
    EXPECT_EQ(AdminOn("complete-offer", {"--user", ann.userId, "--offer", "9001", "--payout", "100"}).status, 0);
    EXPECT_EQ(UserOf(ann).coins, start.coins + 100);
    // A credit is refused only while an earlier one for the same offer is still in force. The
    // first credit was revoked and did not block the new one, but the new one blocks this.
    Outcome second = AdminOn("complete-offer", {"--user", ann.userId, "--offer", "9001", "--payout", "100"});
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("already holds"), std::string::npos) << second.err;
    // The amount must be 100, the payout of the newest credit, and not the 500 of the one revoked
    // before.
    Outcome revokeNew = AdminOn("revoke-offer", {"--user", ann.userId, "--offer", "9001"});
    EXPECT_EQ(revokeNew.status, 0) << revokeNew.err;
    EXPECT_NE(revokeNew.out.find("took back 100 of 100 coins"), std::string::npos) << revokeNew.out;
    EXPECT_EQ(UserOf(ann).coins, start.coins);
}

TEST_F(AdminCommandsTest, RevokeOfferNeverTakesTheBalanceBelowZero) {
    Account ann = Register();
    ASSERT_EQ(AdminOn("complete-offer", {"--user", ann.userId, "--offer", "spent", "--payout", "500"}).status, 0);
    // Spends all but 200, whatever the balance was before. The revocation wants 500 and finds 200,
    // so 500 - 200 = 300 coins are reported as already spent and the balance stops at 0.
    Spend(ann, UserOf(ann).coins - 200);
    Outcome run = AdminOn("revoke-offer", {"--user", ann.userId, "--offer", "spent"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("took back 200 of 500 coins (300 coins were already spent)"), std::string::npos) << run.out;
    EXPECT_EQ(UserOf(ann).coins, 0);
    // The revocation row says what was taken, not what had been credited.
    EXPECT_EQ(OfferTransaction(ann, "spent")->entry.status, "2");
    // Both lookups find the revocation, because OfferTransaction returns the newest row for the
    // offer.
    EXPECT_EQ(OfferTransaction(ann, "spent")->entry.payout, -200);
}

TEST_F(AdminCommandsTest, RevokeOfferRefusesWhatWasNeverCredited) {
    Account ann = Register();
    Account bob = Register();
    ASSERT_EQ(AdminOn("complete-offer", {"--user", bob.userId, "--offer", "bobs", "--payout", "50"}).status, 0);
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* says;
    };
    // An offer credited to somebody else gets the same message as one that does not exist, so the
    // search is limited to the named account.
    const Case cases[] = {
        {"no such offer", {"--user", ann.userId, "--offer", "never"}, "no credited transaction"},
        {"another account's offer", {"--user", ann.userId, "--offer", "bobs"}, "no credited transaction"},
        {"unknown user", {"--user", "x@example.org", "--offer", "bobs"}, "no account"},
        {"no --offer", {"--user", ann.userId}, "--offer"},
    };
    for (const Case& c : cases) {
        Outcome run = AdminOn("revoke-offer", c.arguments);
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
    }
    // Ann's attempt named Bob's offer. His credit must still be in force and not have gained a
    // revocation.
    EXPECT_EQ(OfferTransaction(bob, "bobs")->entry.status, "1");
}

// The count in the database wins over the settings' one at once, also for a
// server that is running.
TEST_F(AdminCommandsTest, GenerateOffersChangesTheFeedsOfARunningServer) {
    // Asks the running server anew on each call and returns the number of offers in its feed. A
    // failed request counts as 0 after the expectation has recorded it, since the lambda returns a
    // value and cannot use ASSERT.
    auto ayetOffers = [&]() -> std::size_t {
        auto answer = Get("/offers/live/get/" + settings.providers.ayet_placement_id +
                          "?apiKey=" + settings.providers.ayet_api_key);
        EXPECT_TRUE(answer && answer->status == 200);
        auto root = json::ReadObject<AyetFeed::Root>(answer ? answer->body : "");
        EXPECT_TRUE(root);
        return root ? root->offers.size() : 0;
    };
    // The feed may hold offers of its own, so later counts are compared with this one and not with
    // fixed numbers.
    std::size_t catalogue = ayetOffers();
    Outcome run = AdminOn("generate-offers", {"--count", "75"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("75 generated offers"), std::string::npos) << run.out;
    EXPECT_EQ(ayetOffers(), catalogue + 75);
    // Zero is a valid count and takes the generated offers away again, leaving the rest of the
    // feed.
    ASSERT_EQ(AdminOn("generate-offers", {"--count", "0"}).status, 0);
    EXPECT_EQ(ayetOffers(), catalogue);

    // Negative, not a number, too large and empty. After all four the feed must still be at its
    // earlier size, so a refused count is not stored.
    for (const char* count : {"-1", "many", "50001", ""}) {
        Outcome bad = AdminOn("generate-offers", {"--count", count});
        EXPECT_EQ(bad.status, 1) << count;
        EXPECT_NE(bad.err.find("--count"), std::string::npos) << count << ": " << bad.err;
    }
    EXPECT_EQ(ayetOffers(), catalogue);
}

TEST_F(AdminCommandsTest, AddPromoStoresTheCode) {
    Outcome run = AdminOn("add-promo", {"--code", "SPRING25", "--coins", "250"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "promo code SPRING25 is worth 250 coins\n");
}

TEST_F(AdminCommandsTest, AddPromoRefusesBadInput) {
    // Two bad amounts, an empty code, a code of 300 characters and a missing --code. Each list has
    // at least two entries, which the failure message below relies on.
    const std::vector<std::string> cases[] = {
        {"--code", "SPRING", "--coins", "many"},
        {"--code", "SPRING", "--coins", "-1"},
        {"--code", "", "--coins", "5"},
        {"--code", std::string(300, 'C'), "--coins", "5"},
        {"--coins", "5"},
    };
    for (const auto& arguments : cases) {
        Outcome run = AdminOn("add-promo", arguments);
        EXPECT_EQ(run.status, 1) << arguments[0] << " " << arguments[1];
        EXPECT_FALSE(run.err.empty());
    }
}

TEST_F(AdminCommandsTest, SetChangesTheEconomyInForce) {
    // Goes through the names the program itself lists, so a key added later is tested without a
    // change here. Names starting with "enable" are switches and get 0, the others get 1234.
    for (std::string_view name : EconomyNames()) {
        std::string value = name.starts_with("enable") ? "0" : "1234";
        Outcome run = AdminOn("set", {std::string(name), value});
        ASSERT_EQ(run.status, 0) << name << ": " << run.err;
        EXPECT_EQ(run.out, std::string(name) + " is now " + value + "\n");
    }
    // Current is given the settings' figures as well, so 1234 and 0 show that the stored values
    // take precedence.
    auto current = economy::Current(Db(), settings.economy);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->coinValue, 1234);
    EXPECT_EQ(current->coinsPerReferral, 1234);
    EXPECT_EQ(current->enableAdgem, 0);
    EXPECT_EQ(current->enableZelvora, 0);
}

TEST_F(AdminCommandsTest, SetRefusesUnknownKeysAndValuesThatAreNoCount) {
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    // Each list follows "set --db PATH". 9999999999 is made of digits only but does not fit in 32
    // bits. The last list names a key without a value, and the message must mention VALUE.
    const Case cases[] = {
        {{"coinvalue", "5"}, "unknown key"},  // names are exact
        {{"enableOffertoro", "1"}, "unknown key"},
        {{"coinValue", "lots"}, "coinValue"},
        {{"coinValue", "-3"}, "coinValue"},
        {{"coinValue", "9999999999"}, "coinValue"},
        {{"coinValue"}, "VALUE"},
    };
    for (const Case& c : cases) {
        Outcome run = AdminOn("set", c.arguments);
        EXPECT_EQ(run.status, 1) << c.arguments[0];
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.arguments[0] << ": " << run.err;
    }
    auto current = economy::Current(Db(), settings.economy);
    ASSERT_TRUE(current);
    // With each attempt refused, nothing is stored for this key, and the figure from the settings
    // still holds.
    EXPECT_EQ(current->coinValue, settings.economy.coinValue);
}

TEST_F(AdminCommandsTest, TheDatabaseMustExistAndBeTheServers) {
    std::string missing = directory + "/nothing-here.db";
    std::string text = directory + "/notes.txt";
    // The temporary stream is destroyed at the end of the statement, so the text is on disk before
    // a command opens the file.
    std::ofstream(text) << "not a database\n";
    std::string empty = directory + "/empty.db";
    // Creates a file of zero bytes. The braces matter: with round brackets this would declare a
    // variable named empty instead of opening the path.
    std::ofstream{empty};
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    // The first two have no --db and fail on the locator's default answer. The next four name a
    // path that is missing, a directory, a text file and an empty file. The last two fail on the
    // subcommand: none at all, or an unknown one on a proper database.
    const Case cases[] = {
        {{"users"}, "cannot read settings.toml"},
        {{"set", "coinValue", "5"}, "cannot read settings.toml"},
        {{"users", "--db", missing}, "no database at"},
        {{"users", "--db", directory}, "not a database file"},
        {{"users", "--db", text}, "database"},
        {{"users", "--db", empty}, "not a quillmark-server database"},
        {{}, "subcommand"},
        {{"drop-everything", "--db", settings.db}, "drop-everything"},
    };
    for (const Case& c : cases) {
        Outcome run = Admin(c.arguments);
        // Joins the arguments with spaces for the failure message. The empty list gets a label of
        // its own, since its message would otherwise say nothing.
        std::string label = c.arguments.empty() ? "(nothing)" : "";
        for (const std::string& argument : c.arguments) label += (label.empty() ? "" : " ") + argument;
        EXPECT_EQ(run.status, 1) << label;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << label << ": " << run.err;
    }
    // Looking for a database must not create one: a mistyped path would leave a new file behind
    // and hide the mistake the next time.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(AdminCommandsTest, WithoutDbTheCommandsUseTheDatabaseOfTheServersSettings) {
    Account ann = Register("ann@example.org");
    // From here on the locator succeeds, so the commands below reach the server's database without
    // --db.
    located = settings.db;
    Outcome listed = Admin({"users"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("ann@example.org"), std::string::npos) << listed.out;

    Outcome set = Admin({"set", "coinValue", "321", "--settings", "server.toml"});
    EXPECT_EQ(set.status, 0) << set.err;
    auto current = economy::Current(Db(), settings.economy);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->coinValue, 321);

    // --db wins: the settings are not read at all.
    Outcome given = Admin({"users", "--db", settings.db, "--settings", "other.toml"});
    EXPECT_EQ(given.status, 0) << given.err;
    // Two lookups for three commands: an empty path for the first, the given path for the second
    // and none for the third, so "other.toml" must not appear.
    EXPECT_EQ(askedSettings, (std::vector<std::string>{"", "server.toml"}));
}

TEST_F(AdminCommandsTest, HelpIsNotAFailure) {
    // Neither the required options nor a database is given, and the locator would fail. Help must
    // be handled before any of that is checked, and it goes to the normal output.
    Outcome run = Admin({"complete-offer", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--payout"), std::string::npos) << run.out;
}

}  // namespace
