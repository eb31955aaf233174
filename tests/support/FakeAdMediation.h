#pragma once
// A recording ad-mediation SDK for unit tests: availability is set by the
// test, every call is counted, and any of the forty events can be raised on
// demand. Raised events reach their handlers between two frames, as the
// real SDK's do.

#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdEventHub.h"
#include "platform/ads/AdMediation.h"

class FakeAdMediation final : public AdMediation {
public:
    void Init(std::string_view appKey) override { initKeys.emplace_back(appKey); }
    bool IsRewardedVideoAvailable() override {
        ++rewardedVideoQueries;
        return rewardedVideoAvailable;
    }
    void ShowRewardedVideo() override { ++rewardedVideosShown; }
    bool IsOfferwallAvailable() override {
        ++offerwallQueries;
        return offerwallAvailable;
    }
    void ShowOfferwall() override { ++offerwallsShown; }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    void Subscribe(AdEvent event, Component& owner, Handler handler) override {
        ++subscribeCalls;
        hub.Subscribe(event, owner, std::move(handler));
    }

    // Raises an event now; its handlers run at the next delivery.
    void Raise(AdEvent event, const AdEventArgs& args = {}) { hub.Raise(event, args); }
    int SubscriberCount(AdEvent event) const { return hub.SubscriberCount(event); }

    bool rewardedVideoAvailable = false;
    bool offerwallAvailable = false;
    std::vector<std::string> initKeys;
    std::vector<bool> pauses;
    int rewardedVideoQueries = 0;
    int rewardedVideosShown = 0;
    int offerwallQueries = 0;
    int offerwallsShown = 0;
    int subscribeCalls = 0;

private:
    AdEventHub hub;
};
