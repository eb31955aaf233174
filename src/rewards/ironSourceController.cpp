/*
 * Turns ad SDK events into debug lines and passes pause changes and rewarded-video requests on to
 * the SDK. Start runs OnEnable, which subscribes a handler per event; a handler calls LogLine,
 * which gets the wording from Text and decides whether the tag goes in front. The wording depends
 * on nothing but the event and its arguments, so LogLine can be static and the handlers need no
 * access to the component's fields.
 */
#include "rewards/ironSourceController.h"

#include <fmt/format.h>

#include "core/Controller.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"

namespace {

const char* Bool(bool value) {
    return value ? "True" : "False";
}

// A missing key gives an empty string, so the credited line is still written, with nothing after
// that equals sign.
std::string Credit(const AdEventArgs& args, const char* key) {
    auto it = args.credit.find(key);
    return it == args.credit.end() ? std::string() : it->second;
}

// What follows the tag (where there is one): each event's own wording and
// separators.
std::string Text(AdEvent event, const AdEventArgs& a) {
    // An owned string, so the default branch can join it to a literal with +.
    const std::string name(AdEventName(event));
    const AdError& e = a.error;
    switch (event) {
        case AdEvent::RewardedVideoAvailabilityChangedEvent:
        case AdEvent::OfferwallAvailableEvent:
            return fmt::format("I got {}, value = {}", name, Bool(a.available));
        case AdEvent::RewardedVideoAdRewardedEvent:
            return fmt::format("I got {}, amount = {} name = {}", name, a.placement.rewardAmount,
                               a.placement.rewardName);
        case AdEvent::RewardedVideoAdClickedEvent:
            return fmt::format("I got {}, name = {}", name, a.placement.rewardName);
        // Show failures and the load failures below differ in spacing: code 7 reads "code :  7"
        // here and "code: 7" there. Anything that matches on these lines depends on the
        // difference.
        case AdEvent::RewardedVideoAdShowFailedEvent:
        case AdEvent::OfferwallShowFailedEvent:
        case AdEvent::GetOfferwallCreditsFailedEvent:
        case AdEvent::InterstitialAdShowFailedEvent:
            return fmt::format("I got {}, code :  {}, description : {}", name, e.code, e.description);
        case AdEvent::InterstitialAdLoadFailedEvent:
        case AdEvent::BannerAdLoadFailedEvent:
            return fmt::format("I got {}, code: {}, description : {}", name, e.code, e.description);
        case AdEvent::RewardedVideoAdOpenedDemandOnlyEvent:
        case AdEvent::RewardedVideoAdClosedDemandOnlyEvent:
        case AdEvent::RewardedVideoAdLoadedDemandOnlyEvent:
        case AdEvent::RewardedVideoAdRewardedDemandOnlyEvent:
        case AdEvent::RewardedVideoAdClickedDemandOnlyEvent:
        case AdEvent::InterstitialAdReadyDemandOnlyEvent:
        case AdEvent::InterstitialAdClickedDemandOnlyEvent:
        case AdEvent::InterstitialAdOpenedDemandOnlyEvent:
        case AdEvent::InterstitialAdClosedDemandOnlyEvent:
            return fmt::format("I got {} for instance: {}", name, a.instanceId);
        case AdEvent::RewardedVideoAdShowFailedDemandOnlyEvent:
        case AdEvent::RewardedVideoAdLoadFailedDemandOnlyEvent:
            return fmt::format("I got {} for instance: {}, code :  {}, description : {}", name, a.instanceId, e.code,
                               e.description);
        case AdEvent::InterstitialAdLoadFailedDemandOnlyEvent:
            return fmt::format("I got {} for instance: {}, error code: {},error description : {}", name, a.instanceId,
                               e.code, e.description);
        case AdEvent::InterstitialAdShowFailedDemandOnlyEvent:
            return fmt::format("I got {} for instance: {}, error code :  {},error description : {}", name, a.instanceId,
                               e.code, e.description);
        case AdEvent::OfferwallAdCreditedEvent:
            return fmt::format("I got {}, current credits = {} totalCredits = {}", name, Credit(a, "credits"),
                               Credit(a, "totalCredits"));
        // Events with no details worth printing end here, and so would an event newly added to the
        // enum.
        default:
            return "I got " + name;
    }
}

bool IsOfferwallEvent(AdEvent event) {
    // Relies on the order of the enumerators: an event placed between these two would lose its
    // tag, and an offerwall event placed outside them would gain one.
    return event >= AdEvent::OfferwallClosedEvent && event <= AdEvent::OfferwallAvailableEvent;
}

}  // namespace

std::string ironSourceController::LogLine(AdEvent event, const AdEventArgs& args) {
    if (IsOfferwallEvent(event)) return Text(event, args);
    return fmt::format("{}: {}", kLogTag, Text(event, args));
}

void ironSourceController::Start() {
    objectController = engine().FindWithTag(Controller::kTag);
    scriptController = objectController ? objectController->GetComponent<Controller>() : nullptr;
    // Whichever call of OnEnable comes first does the subscribing; later ones return at the flag.
    OnEnable();
}

void ironSourceController::OnEnable() {
    if (subscribed_) return;
    subscribed_ = true;
    Platform& platform = engine().platform();
    // The event is captured by value because the loop variable is gone when the handler runs. The
    // log is captured by reference, so the platform has to outlive the subscriptions.
    for (AdEvent event : AllAdEvents())
        platform.adMediation.Subscribe(
            event, *this, [&log = platform.log, event](const AdEventArgs& args) { log.Debug(LogLine(event, args)); });
}

void ironSourceController::OnApplicationPause(bool paused) {
    Platform& platform = engine().platform();
    platform.log.Debug(fmt::format("{}: OnApplicationPause = {}", kLogTag, Bool(paused)));
    platform.adMediation.OnApplicationPause(paused);
}

void ironSourceController::ShowRewardedVideo() {
    AdMediation& ads = engine().platform().adMediation;
    // A request made while no video is ready is dropped after the log line: it is neither queued
    // nor retried, and the caller gets no result.
    if (!ads.IsRewardedVideoAvailable()) {
        engine().platform().log.Debug("[ironSrc] Rewarded video is not available.");
        return;
    }
    ads.ShowRewardedVideo();
}
