/*
 * Runs the house ad network against a scripted server, a fake device and a fake clock. A video
 * goes through a query, a session, a countdown at 60 frames a second, a completion and a close,
 * and the test answers each server call by hand and then steps frames so that the result takes
 * effect. A recorder component notes the events in their order, which the tests compare with the
 * layer on screen and the calls the server received. The offerwall needs no server call and opens
 * in the browser.
 */
#include "platform/ads/HouseAdMediation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/HouseVideoLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "support/FakePlatform.h"
#include "support/NodeLookup.h"

namespace {

constexpr const char* kAppKey = "1a2b3c4d";
constexpr const char* kOfferwall = "http://127.0.0.1:8340/offerwall";

// The network's server as the test answers it: each call waits until the test
// completes it.
class ScriptedServer final : public HouseAdServer {
public:
    // Read through the public field, so a test can switch or sign out the user between two frames.
    std::string UserKey() const override { return user; }
    void QueryVideo(Done<Video> done) override { queries.push_back(std::move(done)); }
    void StartView(Done<Session> done) override { starts.push_back(std::move(done)); }
    void CompleteView(const std::string& sessionId, Done<Credit> done) override {
        completedSessions.push_back(sessionId);
        completions.push_back(std::move(done));
    }

    std::string user = "17";
    // Answered callbacks stay in these lists, so an index is the order of the call and the size
    // counts all calls of that kind so far.
    std::vector<Done<Video>> queries;
    std::vector<Done<Session>> starts;
    std::vector<std::string> completedSessions;
    std::vector<Done<Credit>> completions;
};

// Writes down every event it hears, by name, in the order they arrive.
class EventRecorder final : public Component {
    QM_COMPONENT(EventRecorder)

public:
    // Holds a reference only, so the mediation has to outlive the node that carries this
    // component.
    explicit EventRecorder(AdMediation& ads) : ads_(ads) {}
    void Awake() override {
        for (AdEvent event : AllAdEvents())
            ads_.Subscribe(event, *this, [this, event](const AdEventArgs& args) {
                heard.emplace_back(AdEventName(event));
                last = args;
                // Kept apart from the last arguments, so that an error can still be read after a
                // later event without one.
                if (args.error.code != 0) lastError = args.error;
            });
    }
    std::vector<std::string> heard;
    AdEventArgs last;
    AdError lastError;

private:
    AdMediation& ads_;
};

class HouseAdMediationTest : public ::testing::Test {
protected:
    void SetUp() override { Make({15, kOfferwall}); }
    // Runs once per test, from SetUp. The recorder is added before any Init, so it hears the first
    // availability event as well.
    void Make(HouseAdMediation::Options options) {
        ads = std::make_unique<HouseAdMediation>(server, fake.device, fake.log, std::move(options));
        engine = std::make_unique<Engine>(fake.platform);
        ads->Attach(*engine);
        auto root = std::make_unique<Node>("recorder");
        events = &root->AddComponent<EventRecorder>(*ads);
        engine->Instantiate(std::move(root), Layer::App);
    }
    void Frames(int n = 1) { StepFrames(*engine, fake.clock, n); }
    // Init, then the first availability answer: a video.
    void Ready(int seconds = 15) {
        ads->Init(kAppKey);
        Frames();
        ASSERT_EQ(server.queries.size(), 1u);
        server.queries[0](HouseAdServer::Video{true, seconds});
        Frames();
    }
    // The method shares its name with the type, but a name before "::" is never looked up as a
    // function, so Layer::Popup still means the type. A layer that waits for its destruction
    // counts as gone.
    Node* Layer() const {
        for (Node* popup : engine->Roots(Layer::Popup))
            if (popup->name() == "houseVideoAd" && !engine->IsDestroyPending(*popup)) return popup;
        return nullptr;
    }
    // Shows the video and opens its session.
    void Play(int serverSeconds = 15) {
        ads->ShowRewardedVideo();
        ASSERT_EQ(server.starts.size(), 1u);
        server.starts[0](HouseAdServer::Session{"a1b2c3", serverSeconds});
        Frames();
        ASSERT_NE(Layer(), nullptr);
    }

    FakePlatform fake;
    ScriptedServer server;
    std::unique_ptr<HouseAdMediation> ads;
    // Declared after the mediation, the server and the fakes, and so destroyed before them: the
    // nodes it owns refer to the mediation.
    std::unique_ptr<Engine> engine;
    EventRecorder* events = nullptr;
};

TEST_F(HouseAdMediationTest, NothingIsAvailableBeforeInitOrWithABadKey) {
    Frames(2);
    EXPECT_FALSE(ads->IsRewardedVideoAvailable());
    EXPECT_FALSE(ads->IsOfferwallAvailable());
    EXPECT_TRUE(server.queries.empty()) << "an uninitialised SDK asks nothing";

    // The same digits and letters as the good key but in capitals, which is enough for it to be
    // refused.
    ads->Init("1A2B3C4D");
    Frames();
    EXPECT_TRUE(server.queries.empty());
    EXPECT_FALSE(ads->IsOfferwallAvailable());
    EXPECT_TRUE(fake.log.Contains("app key"));
}

TEST_F(HouseAdMediationTest, AVideoIsAvailableWhenTheServerHasOneForTheUser) {
    Ready();
    EXPECT_TRUE(ads->IsRewardedVideoAvailable());
    EXPECT_EQ(events->heard, std::vector<std::string>{"RewardedVideoAvailabilityChangedEvent"});
    EXPECT_TRUE(events->last.available);

    // Another user signs in: what was known is dropped and asked again.
    server.user = "18";
    // One frame is enough for the change of user to be noticed; until the new query is answered,
    // the old user's video no longer counts.
    Frames();
    EXPECT_FALSE(ads->IsRewardedVideoAvailable());
    ASSERT_EQ(server.queries.size(), 2u);
    server.queries[1](HouseAdServer::Video{false, 15});
    Frames();
    EXPECT_FALSE(ads->IsRewardedVideoAvailable());
}

TEST_F(HouseAdMediationTest, NobodySignedInMeansNoVideo) {
    server.user.clear();
    ads->Init(kAppKey);
    Frames(3);
    EXPECT_TRUE(server.queries.empty());
    EXPECT_FALSE(ads->IsRewardedVideoAvailable());
}

TEST_F(HouseAdMediationTest, PlaysTheVideoAndRaisesTheEventsInTheSdksOrder) {
    Ready();
    // Drops the availability event from Ready(), so the one at the head of the list below is the
    // change to unavailable that showing the video causes.
    events->heard.clear();
    Play();
    Node& layer = *Layer();
    // One frame has already played, leaving about 14.98 s; the countdown rounds up, so it still
    // reads 15.
    EXPECT_EQ(TextAt(layer, "textAdCountdown"), "Reward in 15 s");
    EXPECT_FALSE(NodeAt(layer, "buttonCloseAd").visible);
    EXPECT_FALSE(ads->IsRewardedVideoAvailable()) << "one video at a time";

    // The frame that showed the layer played its first 1/60 s.
    Frames(15 * 60 - 2);
    EXPECT_EQ(TextAt(layer, "textAdCountdown"), "Reward in 1 s");
    EXPECT_TRUE(server.completedSessions.empty()) << "completed before the video ended";
    Frames();
    ASSERT_EQ(server.completedSessions, std::vector<std::string>{"a1b2c3"});
    EXPECT_FALSE(NodeAt(layer, "buttonCloseAd").visible) << "closable only once the view is answered";

    server.completions[0](HouseAdServer::Credit{25, "Coins"});
    Frames();
    EXPECT_EQ(TextAt(layer, "textAdCountdown"), "You earned 25 coins!");
    EXPECT_EQ(events->last.placement.rewardAmount, 25);
    EXPECT_EQ(events->last.placement.rewardName, "Coins");
    ASSERT_TRUE(NodeAt(layer, "buttonCloseAd").visible);

    // The reference to the layer must not be used after the frame that follows, since closing
    // destroys the node.
    Press(layer, "buttonCloseAd");
    Frames();
    EXPECT_EQ(Layer(), nullptr);
    EXPECT_EQ(events->heard,
              (std::vector<std::string>{"RewardedVideoAvailabilityChangedEvent", "RewardedVideoAdOpenedEvent",
                                        "RewardedVideoAdStartedEvent", "RewardedVideoAdEndedEvent",
                                        "RewardedVideoAdRewardedEvent", "RewardedVideoAdClosedEvent"}));
    EXPECT_EQ(server.queries.size(), 2u) << "the next video is asked for once this one is closed";
}

TEST_F(HouseAdMediationTest, AViewTheServerRefusesEarnsNothingButCanBeClosed) {
    Ready();
    Play();
    Frames(15 * 60);
    ASSERT_EQ(server.completions.size(), 1u);
    // The refusal comes in place of a credit, so the layer must still offer its close button or
    // the user would be stuck behind it.
    server.completions[0](Fail("videoTooEarly"));
    Frames();
    EXPECT_EQ(TextAt(*Layer(), "textAdCountdown"), "No reward this time.");
    EXPECT_TRUE(fake.log.Contains("videoTooEarly"));
    Press(*Layer(), "buttonCloseAd");
    Frames();
    EXPECT_EQ(Layer(), nullptr);
    EXPECT_EQ(std::count(events->heard.begin(), events->heard.end(), "RewardedVideoAdRewardedEvent"), 0);
    EXPECT_EQ(events->heard.back(), "RewardedVideoAdClosedEvent");
}

TEST_F(HouseAdMediationTest, PlaysAtLeastAsLongAsTheServersVideo) {
    Ready();
    // The session's 20 s win over the 15 s from the options and the query. After 1 + 900 frames
    // the video is still running; after 300 more, 1201 frames exceed the 1200 needed.
    Play(20);
    EXPECT_EQ(TextAt(*Layer(), "textAdCountdown"), "Reward in 20 s");
    Frames(15 * 60);
    EXPECT_TRUE(server.completedSessions.empty());
    Frames(5 * 60);
    EXPECT_EQ(server.completedSessions.size(), 1u);
}

TEST_F(HouseAdMediationTest, TheCountdownStandsStillWhileTheAppIsPaused) {
    Ready();
    Play();
    Frames(60);
    ads->OnApplicationPause(true);
    // Before the pause 61 frames have played, which leaves about 13.98 s, shown as 14. The 1800
    // paused frames must not count; the 840 after it bring the total to 901, just past the 900
    // needed.
    Frames(30 * 60);
    EXPECT_EQ(TextAt(*Layer(), "textAdCountdown"), "Reward in 14 s");
    ads->OnApplicationPause(false);
    Frames(14 * 60);
    EXPECT_EQ(server.completedSessions.size(), 1u);
}

TEST_F(HouseAdMediationTest, ASessionTheServerWillNotOpenIsAShowFailure) {
    Ready();
    events->heard.clear();
    ads->ShowRewardedVideo();
    server.starts[0](Fail("noVideoAvailable"));
    Frames();
    EXPECT_EQ(Layer(), nullptr);
    EXPECT_EQ(events->heard,
              (std::vector<std::string>{"RewardedVideoAdShowFailedEvent", "RewardedVideoAvailabilityChangedEvent"}));
    // Taken from lastError because the availability event arrived after the failure and replaced
    // the last arguments.
    EXPECT_EQ(events->lastError.description, "noVideoAvailable");
    EXPECT_FALSE(events->last.available);
    EXPECT_FALSE(ads->IsRewardedVideoAvailable());
    EXPECT_EQ(server.queries.size(), 2u) << "asked again at once";
}

TEST_F(HouseAdMediationTest, ShowingWithoutAVideoIsAShowFailure) {
    ads->Init(kAppKey);
    // No frame has run since Init, so no query has been sent and no video can be known yet.
    ads->ShowRewardedVideo();
    Frames();
    EXPECT_TRUE(server.starts.empty());
    EXPECT_EQ(events->heard.back(), "RewardedVideoAdShowFailedEvent");
}

TEST_F(HouseAdMediationTest, TheOfferwallOpensItsAddressInTheBrowser) {
    ads->Init(kAppKey);
    // True straight after Init, with no frame and no server answer: a good key and a configured
    // address are enough.
    ASSERT_TRUE(ads->IsOfferwallAvailable());
    ads->ShowOfferwall();
    Frames();
    EXPECT_EQ(fake.device.opened, std::vector<std::string>{kOfferwall});
    EXPECT_EQ(events->heard.back(), "OfferwallOpenedEvent");
}

struct Unconfigured {
    const char* name;
    HouseAdMediation::Options options;
};
void PrintTo(const Unconfigured& c, std::ostream* os) {
    *os << c.name;
}

class HouseAdMediationUnconfigured : public HouseAdMediationTest, public testing::WithParamInterface<Unconfigured> {
protected:
    // Replaces the base SetUp instead of calling it, so the mediation is built once, with the
    // case's own options.
    void SetUp() override { Make(GetParam().options); }
};

// Without its settings the network has nothing to show: no query, no layer,
// no browser, only the failure events.
TEST_P(HouseAdMediationUnconfigured, ReportsNothingAvailable) {
    ads->Init(kAppKey);
    Frames(2);
    // A length of 0 s turns videos off, so the server is not even queried. Video and offerwall are
    // judged separately: with only one of them configured, that one must still work.
    const bool video = GetParam().options.videoSeconds > 0;
    if (video) {
        ASSERT_EQ(server.queries.size(), 1u);
        server.queries[0](HouseAdServer::Video{true, 15});
        Frames();
    }
    EXPECT_EQ(server.queries.size(), video ? 1u : 0u);
    EXPECT_EQ(ads->IsRewardedVideoAvailable(), video);
    EXPECT_EQ(ads->IsOfferwallAvailable(), !GetParam().options.offerwallUrl.empty());
    if (!video) {
        ads->ShowRewardedVideo();
        Frames();
        EXPECT_EQ(events->heard.back(), "RewardedVideoAdShowFailedEvent");
        EXPECT_EQ(Layer(), nullptr);
    }
    if (GetParam().options.offerwallUrl.empty()) {
        ads->ShowOfferwall();
        Frames();
        EXPECT_EQ(events->heard.back(), "OfferwallShowFailedEvent");
        EXPECT_TRUE(fake.device.opened.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, HouseAdMediationUnconfigured,
                         testing::Values(Unconfigured{"NoVideo", {0, kOfferwall}},
                                         Unconfigured{"NoOfferwall", {15, ""}}, Unconfigured{"Neither", {0, ""}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
