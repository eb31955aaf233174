/*
 * Checks the two requests by which a client catches up with its account: CheckUpdates and
 * GetTransactions. Without history a check answers with the bare Main record; once rows exist,
 * both requests answer with a Root that nests the Main record and a transactions array. HistoryOf
 * unpacks that array in the client's own two steps, first the Root object and then the text inside
 * it. The tests change balances, chests and settings directly in the database and look for the
 * change in the next answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/records/OfferClass.h"
#include "core/records/HomeCanvasData.h"
#include "server/core/Economy.h"
#include "server/core/Ledger.h"
#include "server/support/ServerFixture.h"

namespace {

using Main = HomeCanvasData::Main;
using Root = HomeCanvasData::Root;

class UpdateCheckTest : public ServerFixture {
protected:
    Answer Check(const Account& a) {
        return Send(Intents::Id::CheckUpdates, Intents::CheckUpdates(sv, a.userId, a.token));
    }
    Answer Fetch(const Account& a) {
        return Send(Intents::Id::GetTransactions, Intents::GetTransactions(sv, a.userId, a.token));
    }
    // The history the client would read from a Root answer.
    std::vector<OfferClass::Transaction> HistoryOf(const Answer& answer) {
        auto root = json::ReadObject<Root>(answer.r.data);
        EXPECT_TRUE(root) << answer.fetch;
        // ASSERT macros cannot be used in a function that returns a value, so a failed parse is
        // recorded by the expectation and an empty history is returned.
        if (!root) return {};
        auto history = json::ReadArray<OfferClass::Transaction>(root->transactions);
        EXPECT_TRUE(history) << root->transactions;
        return history ? *history : std::vector<OfferClass::Transaction>{};
    }
};

TEST_F(UpdateCheckTest, TheRecordCarriesAmountsAsTextsAndSwitchesAndCountsAsNumbers) {
    ASSERT_TRUE(economy::Set(Db(), "enablePollfish", 0));
    ASSERT_TRUE(economy::Set(Db(), "coinBuyValue", 1250));
    Account ann = Register();
    // Two kinds of chest and the partner flag get values other than zero, so a swapped or missing
    // column shows in the text below.
    ASSERT_TRUE(Db().Execute("UPDATE users SET wood_chests = 2, gold_chests = 1, is_referral_partner = 1 WHERE id = ?1",
                             {UserOf(ann).row}));
    Answer answer = Check(ann);
    ASSERT_EQ(answer.r.code, "updateCheckedNoTransactions");
    const EconomySettings& e = settings.economy;
    // The whole text is compared, so key order and quoting count too: amounts such as "1250" are
    // in quotes, while switches, chest counts and coinsPerReferral are bare numbers.
    EXPECT_EQ(answer.r.data, "{\"coins\":\"0\",\"coinsEarned\":\"0\",\"coinValue\":\"" + std::to_string(e.coinValue) +
                                 "\",\"coinBuyValue\":\"1250\",\"tutorialOfferReward\":\"" +
                                 std::to_string(e.tutorialOfferReward) + "\",\"minimumPaypalTreshold\":\"" +
                                 std::to_string(e.minimumPaypalTreshold) +
                                 "\",\"paypalWithdrawFee\":\"0\",\"isReferralPartner\":1,\"enableAdgatemedia\":1,"
                                 "\"enableIronsrc\":1,\"enableAdgem\":1,\"enableAyet\":1,\"enablePollfish\":0,"
                                 "\"enableZelvora\":1,\"coinsPerReferral\":" +
                                 std::to_string(e.coinsPerReferral) +
                                 ",\"woodChests\":2,\"ironChests\":0,\"bronzeChests\":0,\"silverChests\":0,"
                                 "\"goldChests\":1}");
    // The same text must also parse into the client's record type, which is what ties the quoting
    // to the field types.
    auto main = json::ReadObject<Main>(answer.r.data);
    ASSERT_TRUE(main) << main.error().message;
    EXPECT_EQ(main->coinBuyValue, "1250");
    EXPECT_EQ(main->enablePollfish, 0);
    EXPECT_EQ(main->woodChests, 2);
}

// A client can be killed after an answer arrived and before it stored the
// rows; nothing on the server may assume it kept them, so every check of an
// account with history brings the recent rows again.
TEST_F(UpdateCheckTest, EveryCheckOfAnAccountWithHistorySendsTheRecentRows) {
    Account ann = Register();
    EXPECT_EQ(Check(ann).r.code, "updateCheckedNoTransactions");

    GiveCoins(ann, 300);
    Answer first = Check(ann);
    ASSERT_EQ(first.r.code, "updateCheckedTransactions");
    auto root = json::ReadObject<Root>(first.r.data);
    ASSERT_TRUE(root) << first.fetch;
    EXPECT_EQ(root->main.coins, "300");
    EXPECT_EQ(root->main.coinsEarned, "300");
    ASSERT_EQ(HistoryOf(first).size(), 1u);
    EXPECT_EQ(HistoryOf(first)[0].payout, 300);

    // The client lost that answer: the next check carries the same row.
    Answer again = Check(ann);
    ASSERT_EQ(again.r.code, "updateCheckedTransactions");
    ASSERT_EQ(HistoryOf(again).size(), 1u);
    // Comparing ids shows that it is the same row sent again and not a second one with the same
    // payout.
    EXPECT_EQ(HistoryOf(again)[0].transactionId, HistoryOf(first)[0].transactionId);

    // A new row comes with the older ones, oldest first; the client merges by id.
    GiveCoins(ann, 25);
    Answer second = Check(ann);
    ASSERT_EQ(second.r.code, "updateCheckedTransactions");
    std::vector<OfferClass::Transaction> history = HistoryOf(second);
    ASSERT_EQ(history.size(), 2u);
    // The order matters here: the row of 300 has to stay in front of the new row of 25.
    EXPECT_EQ(history[0].transactionId, HistoryOf(first)[0].transactionId);
    EXPECT_EQ(history[1].payout, 25);
}

TEST_F(UpdateCheckTest, OneAccountsTransactionsDoNotReachAnother) {
    Account ann = Register();
    Account bob = Register();
    GiveCoins(ann, 300);
    // Bob's account has no rows, so his check must still answer in the short form although the
    // table now holds a row of Ann's.
    EXPECT_EQ(Check(bob).r.code, "updateCheckedNoTransactions");
    EXPECT_TRUE(HistoryOf(Fetch(bob)).empty());
    EXPECT_EQ(Check(ann).r.code, "updateCheckedTransactions");
}

TEST_F(UpdateCheckTest, GetTransactionsSendsTheWholeHistory) {
    Account ann = Register();
    GiveCoins(ann, 300);
    // Debit takes a positive amount and records it as a negative payout. The balance becomes 300 -
    // 120 = 180, while coinsEarned stays at 300 because spending does not reduce it.
    auto debited = Db().InTransaction<bool>([&] {
        return ledger::Debit(Db(), UserOf(ann).row, 120, ledger::Entry{"Steam card", "Store", "", "12"});
    });
    ASSERT_TRUE(debited && *debited);
    ASSERT_TRUE(Db().Execute("UPDATE users SET iron_chests = 3 WHERE id = ?1", {UserOf(ann).row}));

    Answer fetched = Fetch(ann);
    ASSERT_EQ(fetched.r.code, "transactionsReceived");
    auto root = json::ReadObject<Root>(fetched.r.data);
    ASSERT_TRUE(root) << fetched.fetch;
    EXPECT_EQ(root->main.coins, "180");
    EXPECT_EQ(root->main.coinsEarned, "300");
    EXPECT_EQ(root->main.ironChests, 3);
    std::vector<OfferClass::Transaction> history = HistoryOf(fetched);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].payout, 300);
    EXPECT_EQ(history[1].payout, -120);
    EXPECT_EQ(history[1].name, "Steam card");
    EXPECT_EQ(history[1].offerId, "12");
    EXPECT_EQ(history[1].status, "1");

    // Fetching the history does not mark the rows as delivered: a later check still reports
    // transactions, and a second fetch still works.
    EXPECT_EQ(Check(ann).r.code, "updateCheckedTransactions");
    EXPECT_EQ(Fetch(ann).r.code, "transactionsReceived");

    Account bob = Register();
    // Bob's token is valid, but not for Ann's user id. The pair has to match, or any account could
    // read another's history.
    EXPECT_EQ(Send(Intents::Id::GetTransactions, Intents::GetTransactions(sv, ann.userId, bob.token)).r.code,
              "invalidToken");
}

}  // namespace
