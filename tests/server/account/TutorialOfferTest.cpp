/*
 * Covers the one-time tutorial reward: what it pays, what it records and that it cannot be
 * collected twice by the same account. Finish sends the request with the account's token, and the
 * tests then compare the answer code with the stored user, the login answer and the fetched
 * history.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/records/OfferClass.h"
#include "core/records/HomeCanvasData.h"
#include "server/core/Economy.h"
#include "server/support/ServerFixture.h"

namespace {

class TutorialOfferTest : public ServerFixture {
protected:
    Answer Finish(const Account& a) {
        return Send(Intents::Id::FinishTutorialOffer, Intents::FinishTutorialOffer(sv, a.token));
    }
};

TEST_F(TutorialOfferTest, TheRewardIsPaidOnceWithTheIdTheClientRecords) {
    // Stored in the database first, so the payout of 650 must come from there and not from the
    // settings.
    ASSERT_TRUE(economy::Set(Db(), "tutorialOfferReward", 650));
    Account ann = Register();
    EXPECT_EQ(Finish(ann).r.code, "tutorialOfferFinished");
    EXPECT_EQ(Finish(ann).r.code, "tutorialOfferAlreadyFinished");
    accounts::User user = UserOf(ann);
    EXPECT_EQ(user.coins, 650);
    EXPECT_EQ(user.coinsEarned, 650);
    EXPECT_EQ(user.finishedTutorialOffer, 1);

    Answer login = Send(Intents::Id::LoginAccount, Intents::LoginAccount(sv, ann.email, ann.passwordDigest));
    EXPECT_EQ(sv.DecodeVar(login.r.data, "finishedTutorialOffer"), "1");
    EXPECT_EQ(sv.DecodeVar(login.r.data, "coins"), "650");

    // The server's row carries the id of the entry the client adds itself, so
    // merging the fetched history does not show the reward twice.
    Answer fetched = Send(Intents::Id::GetTransactions, Intents::GetTransactions(sv, ann.userId, ann.token));
    ASSERT_EQ(fetched.r.code, "transactionsReceived");
    auto root = json::ReadObject<HomeCanvasData::Root>(fetched.r.data);
    ASSERT_TRUE(root) << root.error().message;
    auto history = json::ReadArray<OfferClass::Transaction>(root->transactions);
    ASSERT_TRUE(history) << history.error().message;
    ASSERT_EQ(history->size(), 1u);
    const OfferClass::Transaction& t = history->front();
    EXPECT_EQ(t.name, "Completed the Tutorial Offer");
    EXPECT_EQ(t.provider, "Quillmark");
    // Built from the user id, so the client can form the same id without asking the server.
    EXPECT_EQ(t.transactionId, "TUT_" + ann.userId);
    EXPECT_EQ(t.offerId, "quillmark_tutorialoffer");
    EXPECT_EQ(t.payout, 650);
    EXPECT_EQ(t.status, "1");
}

TEST_F(TutorialOfferTest, SimultaneousFinishesPayOnce) {
    Account ann = Register();
    // Eight identical requests compete for one reward. The counts by answer code must be 1 and 7,
    // so exactly one request paid and the others were told so without an error.
    auto answers = SendAtOnce(Intents::Id::FinishTutorialOffer, Intents::FinishTutorialOffer(sv, ann.token), 8);
    EXPECT_EQ(answers, (std::map<std::string, int>{{"tutorialOfferFinished", 1}, {"tutorialOfferAlreadyFinished", 7}}));
    // The balance is checked as well, since two payments could hide behind correct answer codes.
    EXPECT_EQ(UserOf(ann).coins, settings.economy.tutorialOfferReward);
}

TEST_F(TutorialOfferTest, EachAccountHasItsOwnReward) {
    Account ann = Register();
    Account bob = Register();
    EXPECT_EQ(Finish(ann).r.code, "tutorialOfferFinished");
    EXPECT_EQ(Finish(bob).r.code, "tutorialOfferFinished");
    // Ann has already finished, so this fails if the finished mark is shared between accounts.
    EXPECT_EQ(UserOf(bob).coins, settings.economy.tutorialOfferReward);
}

}  // namespace
