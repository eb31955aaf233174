/*
 * Drives the ad component of a launched app through a fake mediation SDK and reads the results
 * from the in-memory log. An event raised on the fake waits until the next frame, where its
 * handler writes a line; pause changes and requests for a rewarded video act at once. One table
 * pairs each event with its arguments and exact line, and further tests tie that table to the
 * SDK's own event list and check that enabling the component again adds no second subscription.
 */
#include "rewards/ironSourceController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "support/AppFixture.h"

namespace {

class IronSourceControllerTest : public AppFixture {
protected:
    void SetUp() override {
        QuietHome();
        Launch(true);
        ads = &ComponentOf<ironSourceController>(NodeWithTag(engine, Controller::kTag));
        // Launching writes lines of its own. Dropping them lets the tests compare the whole log
        // with what they caused.
        fake.log.lines.clear();
    }
    // Counts whole-line matches at any level, so a longer line containing the text does not count.
    int LinesOf(std::string_view text) const {
        return static_cast<int>(std::count_if(fake.log.lines.begin(), fake.log.lines.end(),
                                              [&](const MemoryLog::Line& l) { return l.text == text; }));
    }
    // Keeps the order of writing and leaves out the other levels, so lines from elsewhere in the
    // app do not upset an exact comparison.
    std::vector<std::string> DebugLines() const {
        std::vector<std::string> out;
        for (const auto& l : fake.log.lines)
            if (l.level == 'D') out.push_back(l.text);
        return out;
    }

    ironSourceController* ads = nullptr;
};

struct EventCase {
    AdEvent event;
    // Holds just the fields this event uses; the rest keep their defaults.
    AdEventArgs args;
    const char* line;
};

void PrintTo(const EventCase& c, std::ostream* os) {
    *os << AdEventName(c.event);
}

// The reward name is the same for each case because no expected line prints it.
AdEventArgs Placement(const char* name, std::int32_t amount) {
    AdEventArgs a;
    a.placement = {name, amount, "DefaultRewardedVideo"};
    return a;
}
// The instance stays empty for events that do not belong to one; the demand-only failures pass
// theirs and expect it in the line.
AdEventArgs Error(std::int32_t code, const char* description, const char* instance = "") {
    AdEventArgs a;
    a.error = {code, description};
    a.instanceId = instance;
    return a;
}
AdEventArgs Instance(const char* id) {
    AdEventArgs a;
    a.instanceId = id;
    return a;
}
AdEventArgs Available(bool available) {
    AdEventArgs a;
    a.available = available;
    return a;
}
// Credits travel as text under string keys. The flag is supplied as well, though the expected line
// shows just the two amounts.
AdEventArgs Credits(const char* credits, const char* total) {
    AdEventArgs a;
    a.credit = {{"credits", credits}, {"totalCredits", total}, {"totalCreditsFlag", "False"}};
    return a;
}

using E = AdEvent;
// The rows stand in the order of AllAdEvents, which a test below compares. The texts are exact
// down to their uneven spacing: some have "code :  509" with two spaces, others "code: 1158", and
// one has no space after a comma. Booleans print as True and False. A clicked video carries an
// amount, 3 here, but its line gives the name alone.
const EventCase kEvents[] = {
    {E::RewardedVideoAdOpenedEvent, {}, "ironSrc: I got RewardedVideoAdOpenedEvent"},
    {E::RewardedVideoAdClosedEvent, {}, "ironSrc: I got RewardedVideoAdClosedEvent"},
    {E::RewardedVideoAvailabilityChangedEvent, Available(true),
     "ironSrc: I got RewardedVideoAvailabilityChangedEvent, value = True"},
    {E::RewardedVideoAdStartedEvent, {}, "ironSrc: I got RewardedVideoAdStartedEvent"},
    {E::RewardedVideoAdEndedEvent, {}, "ironSrc: I got RewardedVideoAdEndedEvent"},
    {E::RewardedVideoAdRewardedEvent, Placement("Coins", 25),
     "ironSrc: I got RewardedVideoAdRewardedEvent, amount = 25 name = Coins"},
    {E::RewardedVideoAdShowFailedEvent, Error(509, "No ads to show"),
     "ironSrc: I got RewardedVideoAdShowFailedEvent, code :  509, description : No ads to show"},
    {E::RewardedVideoAdClickedEvent, Placement("Gems", 3), "ironSrc: I got RewardedVideoAdClickedEvent, name = Gems"},
    {E::RewardedVideoAdOpenedDemandOnlyEvent, Instance("inst-1"),
     "ironSrc: I got RewardedVideoAdOpenedDemandOnlyEvent for instance: inst-1"},
    {E::RewardedVideoAdClosedDemandOnlyEvent, Instance("inst-2"),
     "ironSrc: I got RewardedVideoAdClosedDemandOnlyEvent for instance: inst-2"},
    {E::RewardedVideoAdLoadedDemandOnlyEvent, Instance("inst-3"),
     "ironSrc: I got RewardedVideoAdLoadedDemandOnlyEvent for instance: inst-3"},
    {E::RewardedVideoAdRewardedDemandOnlyEvent, Instance("inst-4"),
     "ironSrc: I got RewardedVideoAdRewardedDemandOnlyEvent for instance: inst-4"},
    {E::RewardedVideoAdShowFailedDemandOnlyEvent, Error(-1, "Show failed", "inst-5"),
     "ironSrc: I got RewardedVideoAdShowFailedDemandOnlyEvent for instance: inst-5, code :  -1, description : Show "
     "failed"},
    {E::RewardedVideoAdClickedDemandOnlyEvent, Instance("inst-6"),
     "ironSrc: I got RewardedVideoAdClickedDemandOnlyEvent for instance: inst-6"},
    {E::RewardedVideoAdLoadFailedDemandOnlyEvent, Error(606, "Load failed", "inst-7"),
     "ironSrc: I got RewardedVideoAdLoadFailedDemandOnlyEvent for instance: inst-7, code :  606, description : Load "
     "failed"},
    // The offerwall's six lines carry no tag.
    {E::OfferwallClosedEvent, {}, "I got OfferwallClosedEvent"},
    {E::OfferwallOpenedEvent, {}, "I got OfferwallOpenedEvent"},
    {E::OfferwallShowFailedEvent, Error(520, "Not shown"),
     "I got OfferwallShowFailedEvent, code :  520, description : Not shown"},
    {E::OfferwallAdCreditedEvent, Credits("40", "140"),
     "I got OfferwallAdCreditedEvent, current credits = 40 totalCredits = 140"},
    {E::GetOfferwallCreditsFailedEvent, Error(7, "No credits"),
     "I got GetOfferwallCreditsFailedEvent, code :  7, description : No credits"},
    {E::OfferwallAvailableEvent, Available(false), "I got OfferwallAvailableEvent, value = False"},
    {E::InterstitialAdReadyEvent, {}, "ironSrc: I got InterstitialAdReadyEvent"},
    {E::InterstitialAdLoadFailedEvent, Error(1158, "No fill"),
     "ironSrc: I got InterstitialAdLoadFailedEvent, code: 1158, description : No fill"},
    {E::InterstitialAdShowSucceededEvent, {}, "ironSrc: I got InterstitialAdShowSucceededEvent"},
    {E::InterstitialAdShowFailedEvent, Error(1036, "Capped"),
     "ironSrc: I got InterstitialAdShowFailedEvent, code :  1036, description : Capped"},
    {E::InterstitialAdClickedEvent, {}, "ironSrc: I got InterstitialAdClickedEvent"},
    {E::InterstitialAdOpenedEvent, {}, "ironSrc: I got InterstitialAdOpenedEvent"},
    {E::InterstitialAdClosedEvent, {}, "ironSrc: I got InterstitialAdClosedEvent"},
    {E::InterstitialAdReadyDemandOnlyEvent, Instance("i-1"),
     "ironSrc: I got InterstitialAdReadyDemandOnlyEvent for instance: i-1"},
    {E::InterstitialAdLoadFailedDemandOnlyEvent, Error(510, "Timeout", "i-2"),
     "ironSrc: I got InterstitialAdLoadFailedDemandOnlyEvent for instance: i-2, error code: 510,error description : "
     "Timeout"},
    {E::InterstitialAdShowFailedDemandOnlyEvent, Error(509, "Expired", "i-3"),
     "ironSrc: I got InterstitialAdShowFailedDemandOnlyEvent for instance: i-3, error code :  509,error description : "
     "Expired"},
    {E::InterstitialAdClickedDemandOnlyEvent, Instance("i-4"),
     "ironSrc: I got InterstitialAdClickedDemandOnlyEvent for instance: i-4"},
    {E::InterstitialAdOpenedDemandOnlyEvent, Instance("i-5"),
     "ironSrc: I got InterstitialAdOpenedDemandOnlyEvent for instance: i-5"},
    {E::InterstitialAdClosedDemandOnlyEvent, Instance("i-6"),
     "ironSrc: I got InterstitialAdClosedDemandOnlyEvent for instance: i-6"},
    {E::BannerAdLoadedEvent, {}, "ironSrc: I got BannerAdLoadedEvent"},
    {E::BannerAdLoadFailedEvent, Error(606, "No fill"),
     "ironSrc: I got BannerAdLoadFailedEvent, code: 606, description : No fill"},
    {E::BannerAdClickedEvent, {}, "ironSrc: I got BannerAdClickedEvent"},
    {E::BannerAdScreenPresentedEvent, {}, "ironSrc: I got BannerAdScreenPresentedEvent"},
    {E::BannerAdScreenDismissedEvent, {}, "ironSrc: I got BannerAdScreenDismissedEvent"},
    {E::BannerAdLeftApplicationEvent, {}, "ironSrc: I got BannerAdLeftApplicationEvent"},
};
// An event added to the SDK list without a row here stops the build instead of going untested.
static_assert(std::size(kEvents) == kAdEventCount);

class IronSourceEventLine : public IronSourceControllerTest, public testing::WithParamInterface<EventCase> {};

// Each handler writes its one line, exactly, between two frames, and changes
// nothing else: a reward or an offerwall credit leaves the balance alone.
TEST_P(IronSourceEventLine, IsLoggedExactlyAndChangesNothing) {
    const EventCase& c = GetParam();
    // A known balance makes a payout visible: crediting the 25 of the reward row would give 145,
    // and the 40 of the offerwall row 160.
    controller->coins = 120;
    fake.adMediation.Raise(c.event, c.args);
    // Raising an event must only queue it. A line at this point would mean the handler ran inside
    // the SDK's call rather than in the app's own frame.
    EXPECT_TRUE(DebugLines().empty()) << "handled inside the raise";
    Step();
    // Comparing the full list catches a second line as well as a wrong one.
    EXPECT_EQ(DebugLines(), std::vector<std::string>{c.line});
    EXPECT_EQ(controller->coins, 120);
    EXPECT_TRUE(Popups().empty());
}

// The event names consist of letters alone, so they can serve directly as test names.
INSTANTIATE_TEST_SUITE_P(AllForty, IronSourceEventLine, testing::ValuesIn(kEvents),
                         [](const auto& info) { return std::string(AdEventName(info.param.event)); });

TEST_F(IronSourceControllerTest, TheTableCoversEveryEventInSubscriptionOrder) {
    // Equal length comes from the static assertion; matching position by position then rules out a
    // missing or repeated event.
    for (std::size_t i = 0; i < kAdEventCount; ++i) EXPECT_EQ(kEvents[i].event, AllAdEvents()[i]) << i;
}

TEST_F(IronSourceControllerTest, SubscribesEachEventOnceHoweverOftenItIsEnabled) {
    // Launching has already subscribed to everything once, which is the count the cycles below
    // must not raise.
    EXPECT_EQ(fake.adMediation.subscribeCalls, static_cast<int>(kAdEventCount));
    for (int cycle = 0; cycle < 3; ++cycle) {
        ads->enabled = false;
        // A frame between the two changes lets the engine notice the component as disabled before
        // it is enabled again.
        Step();
        ads->enabled = true;
        // Called directly as well, so the repeat happens in each cycle whether or not the engine
        // calls it for the changed flag.
        ads->OnEnable();
        Step();
    }
    EXPECT_EQ(fake.adMediation.subscribeCalls, static_cast<int>(kAdEventCount));
    // The total alone could hide one event subscribed twice and another missed, so each is counted
    // too.
    for (AdEvent event : AllAdEvents()) EXPECT_EQ(fake.adMediation.SubscriberCount(event), 1) << AdEventName(event);

    // One event from the tagged lines and one from the offerwall's; a doubled subscription would
    // write its line twice.
    fake.adMediation.Raise(AdEvent::RewardedVideoAdOpenedEvent);
    fake.adMediation.Raise(AdEvent::OfferwallOpenedEvent);
    Step();
    EXPECT_EQ(LinesOf("ironSrc: I got RewardedVideoAdOpenedEvent"), 1);
    EXPECT_EQ(LinesOf("I got OfferwallOpenedEvent"), 1);
}

TEST_F(IronSourceControllerTest, ForwardsPauseAndResumeWithALine) {
    engine.SetApplicationPaused(true);
    engine.SetApplicationPaused(true);  // no change: nothing to tell
    engine.SetApplicationPaused(false);
    // The SDK hears of changes only, so two pauses in a row arrive as one. No step is needed,
    // since the call is passed on immediately.
    EXPECT_EQ(fake.adMediation.pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(DebugLines(),
              (std::vector<std::string>{"ironSrc: OnApplicationPause = True", "ironSrc: OnApplicationPause = False"}));
}

TEST_F(IronSourceControllerTest, ShowsARewardedVideoOnlyWhenOneIsAvailable) {
    ads->ShowRewardedVideo();
    EXPECT_EQ(fake.adMediation.rewardedVideosShown, 0);
    EXPECT_EQ(DebugLines(), std::vector<std::string>{"[ironSrc] Rewarded video is not available."});
    // A popup might need a frame to appear, so one is given before checking that there is none.
    Step();
    EXPECT_TRUE(Popups().empty()) << "the user sees no message";

    // Without this the line from the refused attempt would still be there and the last check would
    // fail.
    fake.log.lines.clear();
    fake.adMediation.rewardedVideoAvailable = true;
    ads->ShowRewardedVideo();
    EXPECT_EQ(fake.adMediation.rewardedVideosShown, 1);
    EXPECT_TRUE(DebugLines().empty());
}

TEST_F(IronSourceControllerTest, FindsTheControllerWhenItStarts) {
    // Addresses are compared: the component must hold the very node that carries the tag, not one
    // like it.
    EXPECT_EQ(ads->objectController, &NodeWithTag(engine, Controller::kTag));
    EXPECT_EQ(ads->scriptController, controller);
}

}  // namespace
