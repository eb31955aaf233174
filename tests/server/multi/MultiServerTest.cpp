// Three server processes on one database: what one process keeps right with
// its own transactions must hold across processes too.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/records/StoreClass.h"
#include "platform/json/JsonRecord.h"
#include "server/core/Ledger.h"
#include "server/multi/MultiServerFixture.h"

namespace {

constexpr const char* kGaid = "38400000-8cf0-11bd-b23e-10b96e40000d";
constexpr const char* kIp = "203.0.113.7";

using Codes = std::map<std::string, int>;
using Account = MultiServerFixture::Account;

// Returns -1 when the query fails or has no row. No COUNT can equal that, so the caller's
// comparison fails as well, without reading a missing row.
std::int64_t CountOf(MultiServerFixture& f, const std::string& sql, std::initializer_list<db::Value> parameters) {
    auto row = f.Db().QueryOne(sql, parameters);
    EXPECT_TRUE(row && *row) << sql;
    return row && *row ? (*row)->Int(0) : -1;
}

// A failed read gives an empty list, so callers check the size before they index into it.
std::vector<ledger::Stored> History(MultiServerFixture& f, const Account& a) {
    auto rows = ledger::ForUser(f.Db(), f.UserOf(a).row);
    EXPECT_TRUE(rows);
    return rows ? *rows : std::vector<ledger::Stored>{};
}

// The id and fee of the first open giveaway, as the store lists them.
StoreClass::Giveaway FirstOpenGiveaway(MultiServerFixture& f) {
    // Ordering by id makes the choice repeatable: the GiveawayEntry case calls this once to enter
    // and again to check, and both calls must find the same row. The time comes from the
    // in-process server's own context.
    auto row = f.Db().QueryOne("SELECT id, entry_fee FROM giveaways WHERE ends > ?1 ORDER BY id LIMIT 1",
                               {f.server->context().now()});
    EXPECT_TRUE(row && *row) << "no open giveaway";
    StoreClass::Giveaway g;
    if (row && *row) {
        g.id = static_cast<std::int32_t>((*row)->Int(0));
        g.entryFee = static_cast<std::int32_t>((*row)->Int(1));
    }
    // With no open giveaway the default record is returned, and the failure has already been
    // recorded.
    return g;
}

class MultiServerTest : public MultiServerFixture {};

// Twenty purchases spread over the processes from an account that can pay
// for five.
TEST_F(MultiServerTest, PurchasesNeverOverspend) {
    Account ann = Register();
    auto listing = Db().QueryOne("SELECT id, price_cents FROM store_listings WHERE text_id = 'google-play-5'");
    ASSERT_TRUE(listing && *listing);
    // Multiplies before dividing so that integer division loses as little as possible: a price of
    // 250 cents at a coinValue of 10 costs 25 coins, while dividing first would give 20.
    const std::int64_t cost = (*listing)->Int(1) * settings.economy.coinValue / 100;
    // Exactly five times the cost, so a sixth purchase has nothing to draw on and the balance must
    // end at 0.
    GiveCoins(ann, 5 * cost);
    auto arguments = Intents::Purchase(sv, ann.userId, ann.email, ann.token,
                                       static_cast<std::int32_t>((*listing)->Int(0)), "United States", "US");

    // The two counts must add up to the twenty requests: a lost answer would appear under "" and
    // break the comparison.
    EXPECT_EQ(SpreadAtOnce(Intents::Id::Purchase, arguments, 20),
              (Codes{{"successPurchase", 5}, {"insufficientFunds", 15}}));
    const std::int64_t row = UserOf(ann).row;
    EXPECT_EQ(UserOf(ann).coins, 0);
    // Counts debits alone, so a credit in the ledger would not disturb the number. Together with
    // the balance and the purchases table, this shows that the three records agree.
    EXPECT_EQ(CountOf(*this, "SELECT COUNT(*) FROM transactions WHERE account = ?1 AND payout < 0", {row}), 5);
    EXPECT_EQ(CountOf(*this, "SELECT COUNT(*) FROM purchases WHERE account = ?1", {row}), 5);
}

TEST_F(MultiServerTest, OneChestOpenedFiveTimesPaysOnePrize) {
    Account ann = Register();
    // Set directly in the database, so that exactly one chest is there for five requests to
    // compete for.
    ASSERT_TRUE(Db().Execute("UPDATE users SET bronze_chests = 1 WHERE id = ?1", {UserOf(ann).row}));
    EXPECT_EQ(SpreadAtOnce(Intents::Id::OpenChest, Intents::OpenChest(sv, ann.token, ann.userId, "BronzeChest"), 5),
              (Codes{{"successChestOpen", 1}, {"noChestAvailable", 4}}));
    accounts::User user = UserOf(ann);
    EXPECT_EQ(user.bronzeChests, 0);
    std::vector<ledger::Stored> history = History(*this, ann);
    // Must stop the test on a mismatch, because the next check reads history[0].
    ASSERT_EQ(history.size(), 1u);
    // The test does not fix the size of the prize, so it compares the balance with the one ledger
    // row. This relies on a new account starting with no coins.
    EXPECT_EQ(user.coins, history[0].entry.payout);
}

// A reward an account gets once, claimed many times at once over the
// processes.
struct OnceOnlyCase {
    const char* name;
    Intents::Id id;
    // Prepares the account and returns the request to send.
    std::function<std::vector<std::string>(MultiServerFixture&, const Account&)> request;
    // The counts in `expected` must add up to this, since SpreadAtOnce counts every request once,
    // answered or not.
    int times;
    Codes expected;
    // What must hold afterwards: paid once.
    std::function<void(MultiServerFixture&, const Account&)> check;
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const OnceOnlyCase& c, std::ostream* os) {
    *os << c.name;
}

// The lambdas capture nothing and get the fixture as an argument, because this table is built
// before a fixture exists. In each row one request succeeds and the rest are told that the reward
// was already taken.
const OnceOnlyCase kOnceOnly[] = {
    {"WelcomeReward", Intents::Id::WelcomeReward,
     [](MultiServerFixture& f, const Account& a) { return Intents::WelcomeReward(f.sv, a.token); }, 6,
     Codes{{"successRewardReceived", 1}, {"successRewardAlreadyReceived", 5}},
     [](MultiServerFixture& f, const Account& a) { EXPECT_EQ(f.UserOf(a).woodChests, 1); }},
    {"TutorialOffer", Intents::Id::FinishTutorialOffer,
     [](MultiServerFixture& f, const Account& a) { return Intents::FinishTutorialOffer(f.sv, a.token); }, 6,
     Codes{{"tutorialOfferFinished", 1}, {"tutorialOfferAlreadyFinished", 5}},
     [](MultiServerFixture& f, const Account& a) {
         // The balance and the ledger are checked separately: a double payment could show in one
         // and not in the other.
         EXPECT_EQ(f.UserOf(a).coins, f.settings.economy.tutorialOfferReward);
         EXPECT_EQ(History(f, a).size(), 1u);
     }},
    {"PromoCode", Intents::Id::UseActualPromoCode,
     [](MultiServerFixture& f, const Account& a) {
         return Intents::UseActualPromoCode(f.sv, "WELCOME100", a.userId, "g", "i", a.token);
     },
     6, Codes{{"codeUsedSuccess", 1}, {"codeAlreadyUsed", 5}},
     [](MultiServerFixture& f, const Account& a) {
         // A second payment would make this 200.
         EXPECT_EQ(f.UserOf(a).coins, 100);
         EXPECT_EQ(History(f, a).size(), 1u);
     }},
    {"ReferralCode", Intents::Id::UsePromoCode,
     [](MultiServerFixture& f, const Account& a) {
         // The code needs an owner other than the claiming account. It is set up here, before the
         // contended requests, and through the in-process server.
         Account partner = f.Register("partner@example.org");
         auto created = f.SendRaw(Intents::Id::CreateReferralCode,
                                  Intents::CreateReferralCode(f.sv, partner.userId, "PartnerCode", partner.token));
         EXPECT_TRUE(created && created->body.find("codeCreationSuccess") != std::string::npos);
         return Intents::UsePromoCode(f.sv, a.token, a.userId, "PartnerCode", kGaid, kIp);
     },
     6, Codes{{"codeUsedSuccess", 1}, {"codeAlreadyUsed", 5}},
     [](MultiServerFixture& f, const Account& a) {
         EXPECT_EQ(History(f, a).size(), 1u);
         EXPECT_EQ(CountOf(f, "SELECT COUNT(*) FROM referral_uses WHERE account = ?1", {f.UserOf(a).row}), 1);
         // The check receives just the claiming account, so the partner is found again by the
         // email used in the request step.
         auto referrer = f.Db().QueryOne(
             "SELECT COUNT(*) FROM transactions t JOIN users u ON u.id = t.account "
             "WHERE u.email = 'partner@example.org'");
         ASSERT_TRUE(referrer && *referrer);
         EXPECT_EQ((*referrer)->Int(0), 1) << "the partner is paid once";
     }},
    {"OwnFeedOfferStart", Intents::Id::ZelvoraConversionAppend,
     [](MultiServerFixture& f, const Account& a) {
         return Intents::ZelvoraConversionAppend(f.sv, a.userId, kGaid, "3005", a.token);
     },
     8, Codes{{"successConversionAppend", 1}, {"conversionAppendExists", 7}},
     [](MultiServerFixture& f, const Account& a) {
         EXPECT_EQ(CountOf(f, "SELECT COUNT(*) FROM offer_starts WHERE account = ?1", {f.UserOf(a).row}), 1);
     }},
    {"GiveawayEntry", Intents::Id::EnterGiveaway,
     [](MultiServerFixture& f, const Account& a) {
         StoreClass::Giveaway g = FirstOpenGiveaway(f);
         // Enough for all six entries, so a refusal cannot come from a lack of coins. With a fee
         // of 50, the account gets 300 and must have 250 left after one entry.
         f.GiveCoins(a, 6 * static_cast<std::int64_t>(g.entryFee));
         return Intents::EnterGiveaway(f.sv, a.userId, g.id, a.token);
     },
     6, Codes{{"giveawayEntered", 1}, {"giveawayAlreadyEntered", 5}},
     [](MultiServerFixture& f, const Account& a) {
         StoreClass::Giveaway g = FirstOpenGiveaway(f);
         EXPECT_EQ(f.UserOf(a).coins, 5 * static_cast<std::int64_t>(g.entryFee));
         EXPECT_EQ(CountOf(f, "SELECT COUNT(*) FROM giveaway_entries WHERE account = ?1", {f.UserOf(a).row}), 1);
     }},
};

// MultiServerFixture already derives from GoogleTest's Test class, so only the parameter interface
// is added; TestWithParam would bring in that base a second time.
class OnceOnlyRewardTest : public MultiServerFixture, public ::testing::WithParamInterface<OnceOnlyCase> {};

TEST_P(OnceOnlyRewardTest, ClaimedAtOnceOverTheProcessesIsPaidOnce) {
    const OnceOnlyCase& c = GetParam();
    Account ann = Register();
    // Built once, before the threads start: its setup, such as registering a partner, must not run
    // per request, and all threads must send identical arguments.
    std::vector<std::string> request = c.request(*this, ann);
    EXPECT_EQ(SpreadAtOnce(c.id, request, c.times), c.expected);
    c.check(*this, ann);
}

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Claims, OnceOnlyRewardTest, ::testing::ValuesIn(kOnceOnly),
                         [](const ::testing::TestParamInfo<OnceOnlyCase>& info) { return info.param.name; });

}  // namespace
