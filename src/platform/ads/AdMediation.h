#pragma once
// An ad-mediation SDK: rewarded videos and an offerwall, shown by the SDK over
// the app, and the forty events it raises about them (and about the
// interstitials and banners it also mediates). The SDK is initialised once
// with the app key before its first availability query.
//
// Handlers run between two frames, never inside a component's step, and only
// while the component that subscribed them is alive.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"

// In the order the events are subscribed.
enum class AdEvent : std::uint8_t {
    RewardedVideoAdOpenedEvent,
    RewardedVideoAdClosedEvent,
    RewardedVideoAvailabilityChangedEvent,
    RewardedVideoAdStartedEvent,
    RewardedVideoAdEndedEvent,
    RewardedVideoAdRewardedEvent,
    RewardedVideoAdShowFailedEvent,
    RewardedVideoAdClickedEvent,
    RewardedVideoAdOpenedDemandOnlyEvent,
    RewardedVideoAdClosedDemandOnlyEvent,
    RewardedVideoAdLoadedDemandOnlyEvent,
    RewardedVideoAdRewardedDemandOnlyEvent,
    RewardedVideoAdShowFailedDemandOnlyEvent,
    RewardedVideoAdClickedDemandOnlyEvent,
    RewardedVideoAdLoadFailedDemandOnlyEvent,
    OfferwallClosedEvent,
    OfferwallOpenedEvent,
    OfferwallShowFailedEvent,
    OfferwallAdCreditedEvent,
    GetOfferwallCreditsFailedEvent,
    OfferwallAvailableEvent,
    InterstitialAdReadyEvent,
    InterstitialAdLoadFailedEvent,
    InterstitialAdShowSucceededEvent,
    InterstitialAdShowFailedEvent,
    InterstitialAdClickedEvent,
    InterstitialAdOpenedEvent,
    InterstitialAdClosedEvent,
    InterstitialAdReadyDemandOnlyEvent,
    InterstitialAdLoadFailedDemandOnlyEvent,
    InterstitialAdShowFailedDemandOnlyEvent,
    InterstitialAdClickedDemandOnlyEvent,
    InterstitialAdOpenedDemandOnlyEvent,
    InterstitialAdClosedDemandOnlyEvent,
    BannerAdLoadedEvent,
    BannerAdLoadFailedEvent,
    BannerAdClickedEvent,
    BannerAdScreenPresentedEvent,
    BannerAdScreenDismissedEvent,
    BannerAdLeftApplicationEvent,
};
inline constexpr std::size_t kAdEventCount = 40;

// Every event in subscription order, and its name as the SDK spells it.
const std::array<AdEvent, kAdEventCount>& AllAdEvents();
std::string_view AdEventName(AdEvent event);

// What a rewarded video grants (the reward and the placement it was shown in).
struct AdPlacement {
    std::string rewardName;
    std::int32_t rewardAmount = 0;
    std::string placementName;
};

struct AdError {
    std::int32_t code = 0;
    std::string description;
};

// The payload of an event; each event fills the members it carries.
struct AdEventArgs {
    AdPlacement placement;
    AdError error;
    std::string instanceId;  // the demand-only events
    bool available = false;  // the availability events
    // The offerwall credit event: "credits", "totalCredits" and the like.
    std::map<std::string, std::string> credit;
};

class AdMediation {
public:
    using Handler = std::function<void(const AdEventArgs&)>;

    virtual ~AdMediation() = default;
    // A key that is not 8 lowercase hexadecimal characters leaves the SDK
    // uninitialised: nothing is available then.
    virtual void Init(std::string_view appKey) = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
    // Plays the video over the app; its events follow.
    virtual void ShowRewardedVideo() = 0;
    virtual bool IsOfferwallAvailable() = 0;
    virtual void ShowOfferwall() = 0;
    // The app was paused (true) or resumed (false).
    virtual void OnApplicationPause(bool paused) = 0;
    // Adds a handler for one event, for as long as `owner` lives. Adding the
    // same handler twice makes it run twice.
    virtual void Subscribe(AdEvent event, Component& owner, Handler handler) = 0;
};
