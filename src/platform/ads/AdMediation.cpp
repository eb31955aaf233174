/*
 * Gives each ad event its name and lists the events, using the enum's numeric value as an array
 * index in both cases.
 */
#include "platform/ads/AdMediation.h"

namespace {

// A name's position must equal the numeric value of its event, so a new event goes to the same
// place in the enum and here. One name too many does not compile, but one too few does: the last
// entry is then an empty text, and AdEventName returns it.
constexpr std::array<std::string_view, kAdEventCount> kNames{
    "RewardedVideoAdOpenedEvent",
    "RewardedVideoAdClosedEvent",
    "RewardedVideoAvailabilityChangedEvent",
    "RewardedVideoAdStartedEvent",
    "RewardedVideoAdEndedEvent",
    "RewardedVideoAdRewardedEvent",
    "RewardedVideoAdShowFailedEvent",
    "RewardedVideoAdClickedEvent",
    "RewardedVideoAdOpenedDemandOnlyEvent",
    "RewardedVideoAdClosedDemandOnlyEvent",
    "RewardedVideoAdLoadedDemandOnlyEvent",
    "RewardedVideoAdRewardedDemandOnlyEvent",
    "RewardedVideoAdShowFailedDemandOnlyEvent",
    "RewardedVideoAdClickedDemandOnlyEvent",
    "RewardedVideoAdLoadFailedDemandOnlyEvent",
    "OfferwallClosedEvent",
    "OfferwallOpenedEvent",
    "OfferwallShowFailedEvent",
    "OfferwallAdCreditedEvent",
    "GetOfferwallCreditsFailedEvent",
    "OfferwallAvailableEvent",
    "InterstitialAdReadyEvent",
    "InterstitialAdLoadFailedEvent",
    "InterstitialAdShowSucceededEvent",
    "InterstitialAdShowFailedEvent",
    "InterstitialAdClickedEvent",
    "InterstitialAdOpenedEvent",
    "InterstitialAdClosedEvent",
    "InterstitialAdReadyDemandOnlyEvent",
    "InterstitialAdLoadFailedDemandOnlyEvent",
    "InterstitialAdShowFailedDemandOnlyEvent",
    "InterstitialAdClickedDemandOnlyEvent",
    "InterstitialAdOpenedDemandOnlyEvent",
    "InterstitialAdClosedDemandOnlyEvent",
    "BannerAdLoadedEvent",
    "BannerAdLoadFailedEvent",
    "BannerAdClickedEvent",
    "BannerAdScreenPresentedEvent",
    "BannerAdScreenDismissedEvent",
    "BannerAdLeftApplicationEvent",
};

}  // namespace

const std::array<AdEvent, kAdEventCount>& AllAdEvents() {
    static const auto events = [] {
        std::array<AdEvent, kAdEventCount> all{};
        // Relies on the enum's values running from 0 to kAdEventCount - 1 without gaps.
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<AdEvent>(i);
        return all;
    }();
    return events;
}

std::string_view AdEventName(AdEvent event) {
    const auto index = static_cast<std::size_t>(event);
    // Value 2 gives "RewardedVideoAvailabilityChangedEvent", while kAdEventCount, the first value
    // past the table, gives "UnknownEvent".
    return index < kNames.size() ? kNames[index] : std::string_view("UnknownEvent");
}
