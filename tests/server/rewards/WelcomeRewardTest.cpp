#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "server/account/HomeCanvasRecords.h"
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
    EXPECT_EQ(user.ironChests + user.bronzeChests + user.silverChests + user.goldChests, 0);
    EXPECT_EQ(user.finishedTutorialOffer, 1);
    EXPECT_EQ(user.coins, 0);

    Answer update = Send(Intents::Id::CheckUpdates, Intents::CheckUpdates(sv, ann.userId, ann.token));
    ASSERT_EQ(update.r.code, "updateCheckedNoTransactions") << update.fetch;
    auto main = json::ReadObject<accounttest::HomeCanvas::Main>(update.r.data);
    ASSERT_TRUE(main) << main.error().message;
    EXPECT_EQ(main->woodChests, 1);

    Account bob = Register();
    EXPECT_EQ(Claim(bob).r.code, "successRewardReceived");
}

TEST_F(WelcomeRewardTest, SimultaneousClaimsGrantOneChest) {
    Account ann = Register();
    std::atomic<int> received = 0, already = 0;
    std::vector<std::thread> senders;
    for (int i = 0; i < 5; ++i)
        senders.emplace_back([&] {
            auto result = SendRaw(Intents::Id::WelcomeReward, Intents::WelcomeReward(sv, ann.token));
            if (!result) return;
            if (result->body.find("\"successRewardReceived\"") != std::string::npos) ++received;
            if (result->body.find("\"successRewardAlreadyReceived\"") != std::string::npos) ++already;
        });
    for (std::thread& t : senders) t.join();
    EXPECT_EQ(received, 1);
    EXPECT_EQ(already, 4);
    EXPECT_EQ(UserOf(ann).woodChests, 1);
}

TEST_F(WelcomeRewardTest, AnUnknownTokenIsRefused) {
    EXPECT_EQ(Send(Intents::Id::WelcomeReward, Intents::WelcomeReward(sv, "0123456789abcdef")).r.code, "invalidToken");
}

}  // namespace
