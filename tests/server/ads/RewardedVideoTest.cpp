/*
 * Checks that a watched house video earns its coins once, first through the intents alone and then
 * through the client side over HTTP. A view is a session: it is started, the server's clock is
 * moved by hand, and the completion is judged by the time since the start. Tests compare the
 * answer's code with the account's coins and its ledger rows. HouseNetworkEndToEnd adds an engine,
 * stepped frame by frame, on top of the same clock. A session must therefore be started before the
 * clock is advanced.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <ostream>
#include <string>

#include "net/HouseAdClient.h"
#include "platform/ads/HouseAdMediation.h"
#include "platform/ads/HouseVideoLayer.h"
#include "server/core/Ledger.h"
#include "server/support/ServerFixture.h"
#include "support/NodeLookup.h"

namespace {

using Intents::Id;

// Small values keep the limits within reach: two views of 15 seconds use up a day and earn 50
// coins. The network's name is also the provider that VideoRows filters by.
ServerSettings VideoSettings() {
    ServerSettings s = TestServerSettings();
    s.house_video_coins = 25;
    s.house_video_daily_cap = 2;
    s.house_video_seconds = 15;
    s.house_network_name = "Test Ads";
    return s;
}

// The server's clock is the test's: a view's length passes without waiting.
class RewardedVideoTest : public ServerFixture {
protected:
    // Integer division drops the time of day: 1700000000 / 86400 is 19675, which times 86400 gives
    // 1699920000, and twelve hours more make 1699963200. Without this, a test run shortly before
    // midnight could cross into the next day and start a new daily count.
    RewardedVideoTest() : ServerFixture(VideoSettings()) {
        // Noon UTC, so a few hours either way stay on the same day.
        clock_ = std::time(nullptr) / 86400 * 86400 + 12 * 3600;
        // Installed after clock_ has its value, so the server doesn't read the initial 0.
        server->context().now = [this] { return clock_.load(); };
    }
    // Moves only the server's clock; the engine's frames keep their own time.
    void Advance(std::int64_t seconds) { clock_ += seconds; }

    Answer Available(const Account& a) {
        return Send(Id::GetRewardedVideo, Intents::GetRewardedVideo(sv, a.userId, a.token));
    }
    Answer Start(const Account& a) {
        return Send(Id::StartRewardedVideo, Intents::StartRewardedVideo(sv, a.userId, a.token));
    }
    // Every call starts a further session, and an account may have several open at once. If the
    // start is refused, the expectation fails but the decoding still runs.
    std::string Session(const Account& a) {
        Answer started = Start(a);
        EXPECT_EQ(started.r.code, "videoStarted") << started.fetch;
        return sv.DecodeVar(started.r.data, "session");
    }
    Answer Complete(const Account& a, const std::string& session) {
        return Send(Id::CompleteRewardedVideo, Intents::CompleteRewardedVideo(sv, a.userId, session, a.token));
    }
    // The account's history rows of the network.
    std::vector<ledger::Entry> VideoRows(const Account& a) {
        // ASSERT can't be used in a function that returns a value, so the rows are tested again
        // before they are read. A failed query gives an empty list and a failed expectation.
        auto rows = ledger::ForUser(Db(), UserOf(a).row);
        EXPECT_TRUE(rows) << rows.error().message;
        std::vector<ledger::Entry> out;
        if (rows)
            for (auto& r : *rows)
                if (r.entry.provider == "Test Ads") out.push_back(r.entry);
        return out;
    }

    // Atomic, so that a read by another thread during Advance is well defined.
    std::atomic<std::int64_t> clock_{0};
};

TEST_F(RewardedVideoTest, AViewCompletedAfterTheVideosLengthIsCreditedOnce) {
    Account ann = Register();
    Answer available = Available(ann);
    EXPECT_EQ(available.r.code, "videoAvailable");
    EXPECT_EQ(available.r.data, "seconds:15,coins:25");

    const std::string session = Session(ann);
    EXPECT_EQ(session.size(), 32u);
    // Exactly the video's length is enough; one second less is refused, as the case OneSecondEarly
    // shows.
    Advance(15);
    Answer done = Complete(ann, session);
    EXPECT_EQ(done.r.code, "videoRewarded") << done.fetch;
    EXPECT_EQ(done.r.data, "coins:25");
    // The repeat gets a code of its own, and the checks below show that it adds neither coins nor
    // a row.
    EXPECT_EQ(Complete(ann, session).r.code, "videoAlreadyCompleted");

    EXPECT_EQ(UserOf(ann).coins, 25);
    EXPECT_EQ(UserOf(ann).coinsEarned, 25);
    auto rows = VideoRows(ann);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Rewarded video");
    EXPECT_EQ(rows[0].payout, 25);
    EXPECT_EQ(rows[0].status, "1");
    // Can be compared exactly because the clock moves only through Advance.
    EXPECT_EQ(rows[0].date, clock_.load());
}

TEST_F(RewardedVideoTest, SimultaneousCompletionsCreditOnce) {
    Account ann = Register();
    const std::string session = Session(ann);
    Advance(20);
    // Five identical requests race for one session. Which of them wins isn't fixed, so the answers
    // are counted by code: one reward and four repeats.
    auto answers =
        SendAtOnce(Id::CompleteRewardedVideo, Intents::CompleteRewardedVideo(sv, ann.userId, session, ann.token), 5);
    EXPECT_EQ(answers, (std::map<std::string, int>{{"videoRewarded", 1}, {"videoAlreadyCompleted", 4}}));
    EXPECT_EQ(UserOf(ann).coins, 25);
}

// The session is chosen by a function because real sessions exist only once the test runs. Lambdas
// without captures convert to this pointer type.
struct Refusal {
    const char* name;
    std::int64_t after;  // seconds after the start
    std::string (*session)(const std::string& own, const std::string& other);
    const char* code;
};
void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

class RewardedVideoRefusal : public RewardedVideoTest, public testing::WithParamInterface<Refusal> {};

// A refused completion credits nothing and leaves the account as it was.
TEST_P(RewardedVideoRefusal, CreditsNothing) {
    Account ann = Register();
    Account bob = Register();
    // Both sessions are opened before the clock moves, so the waiting time applies to either one.
    const std::string own = Session(ann);
    const std::string other = Session(bob);
    Advance(GetParam().after);
    Answer answer = Complete(ann, GetParam().session(own, other));
    EXPECT_EQ(answer.r.code, GetParam().code) << answer.fetch;
    EXPECT_EQ(UserOf(ann).coins, 0);
    EXPECT_TRUE(VideoRows(ann).empty());
}

// The session cases wait 30 seconds, so that the view's length can't be the reason for the
// refusal. Another user's session gets the same code as one that doesn't exist. The last argument
// names each test, and GoogleTest requires those names to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardedVideoRefusal,
    testing::Values(
        Refusal{"OneSecondEarly", 14, [](const std::string& own, const std::string&) { return own; }, "videoTooEarly"},
        Refusal{"AtOnce", 0, [](const std::string& own, const std::string&) { return own; }, "videoTooEarly"},
        Refusal{"UnknownSession", 30, [](const std::string&, const std::string&) { return std::string(32, 'a'); },
                "unknownVideoSession"},
        Refusal{"MalformedSession", 30, [](const std::string&, const std::string&) { return std::string("x'--"); },
                "unknownVideoSession"},
        Refusal{"EmptySession", 30, [](const std::string&, const std::string&) { return std::string(); },
                "unknownVideoSession"},
        Refusal{"AnotherUsersSession", 30, [](const std::string&, const std::string& other) { return other; },
                "unknownVideoSession"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardedVideoTest, AnEarlyCompletionCanBeRepeatedOnceTheVideoHasPlayed) {
    Account ann = Register();
    const std::string session = Session(ann);
    Advance(10);
    // The early attempt neither closes the session nor restarts its time: 10 and 5 seconds add up
    // to the 15 needed.
    EXPECT_EQ(Complete(ann, session).r.code, "videoTooEarly");
    Advance(5);
    EXPECT_EQ(Complete(ann, session).r.code, "videoRewarded");
    EXPECT_EQ(UserOf(ann).coins, 25);
}

TEST_F(RewardedVideoTest, TheDailyCapEndsTheVideosUntilTheNextDay) {
    Account ann = Register();
    // A session opened while the cap still allowed it.
    const std::string late = Session(ann);
    for (int i = 0; i < 2; ++i) {
        const std::string session = Session(ann);
        Advance(15);
        EXPECT_EQ(Complete(ann, session).r.code, "videoRewarded");
    }
    EXPECT_EQ(Available(ann).r.code, "noVideoAvailable");
    EXPECT_EQ(Start(ann).r.code, "noVideoAvailable");
    // This session is 30 seconds old, long enough for the video, so only the cap, checked again on
    // completion, can refuse it.
    EXPECT_EQ(Complete(ann, late).r.code, "dailyVideoLimitReached");
    // The refusal used the session up, so it can't be kept for the next day.
    EXPECT_EQ(Complete(ann, late).r.code, "videoAlreadyCompleted");
    EXPECT_EQ(UserOf(ann).coins, 50);
    EXPECT_EQ(VideoRows(ann).size(), 2u);

    // The cap is per user.
    Account bob = Register();
    EXPECT_EQ(Available(bob).r.code, "videoAvailable");

    // From shortly after noon, 86400 seconds lead to the next day, where the count starts again
    // and a third view brings 50 coins to 75.
    Advance(86400);
    EXPECT_EQ(Available(ann).r.code, "videoAvailable");
    const std::string tomorrow = Session(ann);
    Advance(15);
    EXPECT_EQ(Complete(ann, tomorrow).r.code, "videoRewarded");
    EXPECT_EQ(UserOf(ann).coins, 75);
}

TEST_F(RewardedVideoTest, TheVideoIntentsNeedTheAccountsToken) {
    Account ann = Register();
    Account bob = Register();
    EXPECT_EQ(Send(Id::GetRewardedVideo, Intents::GetRewardedVideo(sv, ann.userId, "")).r.code, "invalidToken");
    // A valid token, but of another account.
    EXPECT_EQ(Send(Id::StartRewardedVideo, Intents::StartRewardedVideo(sv, ann.userId, bob.token)).r.code,
              "invalidToken");
    // User and token are right, but the request is signed with another key, and the code names the
    // signature, not the token.
    auto forged = Intents::StartRewardedVideo(StringValidator(std::string(40, 'x')), ann.userId, ann.token);
    EXPECT_EQ(Send(Id::StartRewardedVideo, forged).r.code, "invalidAPIKey");
}

class NoVideoTest : public ServerFixture {
protected:
    static ServerSettings Settings() {
        ServerSettings s = TestServerSettings();
        // Zero coins turn the video off: it is neither offered nor can it be started.
        s.house_video_coins = 0;
        return s;
    }
    NoVideoTest() : ServerFixture(Settings()) {}
};

TEST_F(NoVideoTest, ANetworkWithoutCoinsHasNoVideo) {
    Account ann = Register();
    EXPECT_EQ(Send(Id::GetRewardedVideo, Intents::GetRewardedVideo(sv, ann.userId, ann.token)).r.code,
              "noVideoAvailable");
    EXPECT_EQ(Send(Id::StartRewardedVideo, Intents::StartRewardedVideo(sv, ann.userId, ann.token)).r.code,
              "noVideoAvailable");
}

TEST_F(RewardedVideoTest, TheOfferwallPageListsTheDemoOffers) {
    auto page = Get("/offerwall");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_TRUE(page->get_header_value("Content-Type").starts_with("text/html"));
    EXPECT_NE(page->body.find("Test Ads offerwall"), std::string::npos);
    // Takes the title from the table instead of fixing it here; the id settles equal positions.
    auto first = Db().QueryOne("SELECT title FROM offer_catalogue ORDER BY position, id LIMIT 1");
    ASSERT_TRUE(first && *first);
    EXPECT_NE(page->body.find((*first)->Text(0)), std::string::npos);
    EXPECT_EQ(page->body.find("<script"), std::string::npos);
}

// The desktop's house network end to end: the SDK and its client over HTTP
// against this server, stepped by an engine of their own.
class HouseNetworkEndToEnd : public RewardedVideoTest {
protected:
    // The engine is declared after the mediation, so the two can be joined only here, once both
    // exist.
    HouseNetworkEndToEnd() { mediation.Attach(engine); }
    // Runs frames (no real-time pacing) until `done` holds or 20 s pass.
    bool RunUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine.RunFrame(1.0f / 60.0f);
        }
        return true;
    }
    Node* Layer() {
        // In Layer::Popup the name still means the type, although this method is called Layer too,
        // because lookup before :: ignores functions. A layer waiting to be destroyed counts as
        // gone.
        for (Node* p : engine.Roots(Layer::Popup))
            if (p->name() == "houseVideoAd" && !engine.IsDestroyPending(*p)) return p;
        return nullptr;
    }
    bool CloseVisible() {
        Node* layer = Layer();
        return layer && layer->Find("buttonCloseAd")->visible;
    }
    // Signs in, waits for a video, plays it for its length and waits for the answer.
    void Watch(std::int64_t serverSecondsPassing) {
        ASSERT_TRUE(RunUntil([&] { return mediation.IsRewardedVideoAvailable(); }));
        mediation.ShowRewardedVideo();
        ASSERT_TRUE(RunUntil([&] { return Layer() != nullptr; }));
        // How long the view lasted for the server is decided here, apart from the frames. With 3
        // the server finds it too short, though the layer still runs until its close button shows.
        Advance(serverSecondsPassing);
        ASSERT_TRUE(RunUntil([&] { return CloseVisible(); }));
    }

    Account user;
    // The members are built in this order and each is handed to later ones, from the HTTP client
    // to the engine, so they can't be rearranged freely.
    FakePlatform client;
    CurlHttp curl{client.log};
    // The lambda reads user at each call, so a test may register the account after these members
    // are built.
    HouseAdClient houseServer{curl, sv, EndpointUrl(), [this] { return HouseAdClient::User{user.userId, user.token}; }};
    HouseAdMediation mediation{houseServer, client.device, client.log, {15, "http://127.0.0.1:1/offerwall"}};
    Platform platform{client.clock,      curl,           client.pictures, client.storage,
                      client.fileWriter, client.device,  mediation,       client.bannerAds,
                      client.log,        client.culture, client.settings};
    Engine engine{platform};
};

TEST_F(HouseNetworkEndToEnd, AVideoWatchedToTheEndIsCreditedOnce) {
    user = Register();
    mediation.Init("1a2b3c4d");
    Watch(15);
    EXPECT_EQ(TextAt(*Layer(), "textAdCountdown"), "You earned 25 coins!");
    Press(*Layer(), "buttonCloseAd");
    // The press takes effect with the next frame; only then is the layer looked for again.
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(Layer(), nullptr);
    EXPECT_EQ(UserOf(user).coins, 25);
    EXPECT_EQ(VideoRows(user).size(), 1u);
}

TEST_F(HouseNetworkEndToEnd, AViewTheServerFindsTooShortEarnsNothing) {
    user = Register();
    mediation.Init("1a2b3c4d");
    Watch(3);
    EXPECT_EQ(TextAt(*Layer(), "textAdCountdown"), "No reward this time.");
    // The server's reason reaches the client's log, while the layer shows only that there is no
    // reward.
    EXPECT_TRUE(client.log.Contains("videoTooEarly"));
    EXPECT_EQ(UserOf(user).coins, 0);
}

TEST_F(HouseNetworkEndToEnd, NoVideoOnceTheCapIsReached) {
    user = Register();
    mediation.Init("1a2b3c4d");
    for (int i = 0; i < 2; ++i) {
        Watch(15);
        // Without closing it, the next Watch would find this layer, with its button already
        // visible, and not wait for a new video.
        Press(*Layer(), "buttonCloseAd");
        engine.RunFrame(1.0f / 60.0f);
    }
    EXPECT_EQ(UserOf(user).coins, 50);
    // The network is asked again after each close, and now has nothing.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    // Used as a pause of half a second that keeps the frames running, so its result is ignored.
    // That no video comes can't be waited for, so the answer is given time to arrive.
    RunUntil([&] { return std::chrono::steady_clock::now() > until; });
    EXPECT_FALSE(mediation.IsRewardedVideoAvailable());
    // Asking for a video when there is none must open no layer.
    mediation.ShowRewardedVideo();
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(Layer(), nullptr);
}

}  // namespace
