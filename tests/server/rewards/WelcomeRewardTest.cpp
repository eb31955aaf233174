/*
 * Claims the welcome chest through the WelcomeReward request and checks the answer's code against
 * the stored account. The wood chest count is read back through UserOf and once through the update
 * check, so a grant has to show in both places.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/records/HomeCanvasData.h"
#include "server/support/ServerFixture.h"

namespace {

class WelcomeRewardTest : public ServerFixture {
protected:
    Answer Claim(const Account& a) { return Send(Intents::Id::WelcomeReward, Intents::WelcomeReward(sv, a.token)); }
};

TEST_F(WelcomeRewardTest, OneWoodChestPerAccountAndTheUpdateCheckReportsIt) {
    Account ann = Register();
    EXPECT_EQ(Claim(ann).r.code, "successRewardReceived");
    EXPECT_EQ(Claim(ann).r.code, "successRewardAlreadyReceived");
    accounts::User user = UserOf(ann);
    EXPECT_EQ(user.woodChests, 1);
    // The grant is a wood chest alone, so the other four counts must add up to zero.
    EXPECT_EQ(user.ironChests + user.bronzeChests + user.silverChests + user.goldChests, 0);
    EXPECT_EQ(user.finishedTutorialOffer, 1);
    EXPECT_EQ(user.coins, 0);

    Answer update = Send(Intents::Id::CheckUpdates, Intents::CheckUpdates(sv, ann.userId, ann.token));
    ASSERT_EQ(update.r.code, "updateCheckedNoTransactions") << update.fetch;
    auto main = json::ReadObject<HomeCanvasData::Main>(update.r.data);
    ASSERT_TRUE(main) << main.error().message;
    EXPECT_EQ(main->woodChests, 1);

    // A second account still gets its chest after the first has used up its own claim.
    Account bob = Register();
    EXPECT_EQ(Claim(bob).r.code, "successRewardReceived");
}

TEST_F(WelcomeRewardTest, SimultaneousClaimsGrantOneChest) {
    Account ann = Register();
    auto answers = SendAtOnce(Intents::Id::WelcomeReward, Intents::WelcomeReward(sv, ann.token), 5);
    // Any of the five requests may win, so the answers are compared as a tally by code.
    EXPECT_EQ(answers, (std::map<std::string, int>{{"successRewardReceived", 1}, {"successRewardAlreadyReceived", 4}}));
    EXPECT_EQ(UserOf(ann).woodChests, 1);
}

TEST_F(WelcomeRewardTest, AnUnknownTokenIsRefused) {
    EXPECT_EQ(Send(Intents::Id::WelcomeReward, Intents::WelcomeReward(sv, "0123456789abcdef")).r.code, "invalidToken");
}

}  // namespace
