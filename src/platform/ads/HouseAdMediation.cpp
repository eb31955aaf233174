/*
 * Runs a rewarded video through the phases Idle, Starting, Playing, Completing and Finished,
 * raising ad events along the way. Attach registers Poll with the engine, and once Init has
 * accepted a key Poll watches the signed-in user and keeps the availability fresh.
 * ShowRewardedVideo opens a server session, Started puts the layer on screen, and the layer calls
 * back into Ended and Close; Completed, the server's answer in between, is what lets Close
 * through. The offerwall shares none of this state: it is a URL handed to the device.
 */
#include "platform/ads/HouseAdMediation.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/ads/HouseVideoLayer.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/log/Log.h"

namespace {

// The error codes the network reports with its failure events.
constexpr std::int32_t kNoAdsToShow = 509;
constexpr std::int32_t kServerRefused = 520;
constexpr std::int32_t kNotInitialized = 508;

constexpr const char* kPlacement = "DefaultRewardedVideo";

bool IsAppKey(std::string_view key) {
    return key.size() == 8 &&
           std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

HouseAdMediation::HouseAdMediation(HouseAdServer& server, Device& device, Log& log, Options options)
    : server_(server), device_(device), log_(log), options_(std::move(options)) {}

void HouseAdMediation::Attach(Engine& engine) {
    engine_ = &engine;
    poller_ = engine.AddPoller([this] { Poll(); });
}

// A refused key leaves initialized_ as it was, so Poll keeps returning early and both availability
// queries stay false.
void HouseAdMediation::Init(std::string_view appKey) {
    if (!IsAppKey(appKey)) {
        log_.Warn("House ad network not started: the app key is not 8 lowercase hexadecimal characters.");
        return;
    }
    initialized_ = true;
    framesSinceQuery_ = kRefreshFrames;  // ask at the next poll
}

void HouseAdMediation::Subscribe(AdEvent event, Component& owner, Handler handler) {
    events_.Subscribe(event, owner, std::move(handler));
}

// Being Idle is part of the answer, so a video that is starting, playing or waiting to be closed
// makes this false even if the server has another one.
bool HouseAdMediation::IsRewardedVideoAvailable() {
    return initialized_ && options_.videoSeconds > 0 && videoAvailable_ && phase_ == Phase::Idle;
}

bool HouseAdMediation::IsOfferwallAvailable() {
    return initialized_ && !options_.offerwallUrl.empty();
}

void HouseAdMediation::OnApplicationPause(bool paused) {
    paused_ = paused;
    if (HouseVideoLayer* layer = Layer()) layer->SetPaused(paused);
}

// Another user makes the old answer worthless: availability drops at once, and the full frame
// count lets the same poll send the new query. With nobody signed in the key is empty and nothing
// is asked. Otherwise a query goes out after 1800 frames in Idle with none pending.
void HouseAdMediation::Poll() {
    if (!initialized_ || options_.videoSeconds <= 0) return;
    const std::string key = server_.UserKey();
    if (key != userKey_) {
        userKey_ = key;
        ++generation_;
        querying_ = false;
        SetVideoAvailable(false);
        framesSinceQuery_ = kRefreshFrames;
    }
    if (userKey_.empty() || phase_ != Phase::Idle || querying_) return;
    if (++framesSinceQuery_ < kRefreshFrames) return;
    Refresh();
}

void HouseAdMediation::Refresh() {
    framesSinceQuery_ = 0;
    querying_ = true;
    server_.QueryVideo([this, generation = generation_](Result<HouseAdServer::Video> video) {
        // Suppose the query left at generation 1 and the user changed, making it 2: the late
        // answer stops here. It must leave querying_ alone too, since that flag may now belong to
        // the new user's query.
        if (generation != generation_) return;
        querying_ = false;
        if (!video) {
            log_.Debug("House ad network: no video: " + video.error().message);
            SetVideoAvailable(false);
            return;
        }
        SetVideoAvailable(video->available);
    });
}

void HouseAdMediation::SetVideoAvailable(bool available) {
    // Handlers hear about changes, not about each answer: a second "available" in a row raises
    // nothing.
    if (available == videoAvailable_) return;
    videoAvailable_ = available;
    AdEventArgs args;
    args.available = available;
    events_.Raise(AdEvent::RewardedVideoAvailabilityChangedEvent, args);
}

void HouseAdMediation::Fail(AdEvent event, std::int32_t code, std::string description) {
    AdEventArgs args;
    args.error = {code, std::move(description)};
    events_.Raise(event, args);
}

void HouseAdMediation::ShowRewardedVideo() {
    if (!initialized_) return Fail(AdEvent::RewardedVideoAdShowFailedEvent, kNotInitialized, "SDK not initialized");
    if (!IsRewardedVideoAvailable() || !engine_)
        return Fail(AdEvent::RewardedVideoAdShowFailedEvent, kNoAdsToShow, "No ads to show");
    // Leaving Idle before the request goes out makes a second call fail with "No ads to show"
    // instead of opening another session.
    phase_ = Phase::Starting;
    server_.StartView([this, generation = generation_](Result<HouseAdServer::Session> session) {
        // The session belongs to the previous user, so no layer is shown. The phase must still
        // return to Idle, or no later video could start.
        if (generation != generation_) {
            phase_ = Phase::Idle;
            return;
        }
        Started(std::move(session));
    });
}

void HouseAdMediation::Started(Result<HouseAdServer::Session> session) {
    if (!session) {
        phase_ = Phase::Idle;
        Fail(AdEvent::RewardedVideoAdShowFailedEvent, kServerRefused, session.error().message);
        // The refusal contradicts the last availability answer, so that answer is withdrawn and a
        // new one is asked for without waiting for the poll's interval.
        SetVideoAvailable(false);
        Refresh();
        return;
    }
    session_ = session->id;
    phase_ = Phase::Playing;
    // The server credits no view shorter than its own video.
    const int seconds = std::max(options_.videoSeconds, session->seconds);
    Node& layer = engine_->Instantiate(HouseVideoLayer::Template(
                                           seconds, [this] { Ended(); }, [this] { Close(); }),
                                       Layer::Popup);
    layerNode_ = layer.id();
    auto* component = layer.GetComponent<HouseVideoLayer>();
    layerComponent_ = component->id();
    // The app may have been paused while the session was being opened, when there was no layer to
    // tell.
    component->SetPaused(paused_);
    // Showing it uses the video up; the next one is asked for after it closes.
    SetVideoAvailable(false);
    events_.Raise(AdEvent::RewardedVideoAdOpenedEvent);
    events_.Raise(AdEvent::RewardedVideoAdStartedEvent);
}

void HouseAdMediation::Ended() {
    phase_ = Phase::Completing;
    events_.Raise(AdEvent::RewardedVideoAdEndedEvent);
    server_.CompleteView(session_, [this](Result<HouseAdServer::Credit> credit) { Completed(std::move(credit)); });
}

void HouseAdMediation::Completed(Result<HouseAdServer::Credit> credit) {
    phase_ = Phase::Finished;
    int coins = 0;
    if (credit) {
        AdEventArgs args;
        args.placement = {credit->rewardName, credit->coins, kPlacement};
        coins = credit->coins;
        // The reward is reported from the server's answer, not from the end of playback. On a
        // failure coins stays 0, and the layer still gets Finish, without which its close button
        // would never appear.
        events_.Raise(AdEvent::RewardedVideoAdRewardedEvent, args);
    } else {
        log_.Warn("House ad network: the view was not credited: " + credit.error().message);
    }
    if (HouseVideoLayer* layer = Layer()) layer->Finish(coins);
}

void HouseAdMediation::Close() {
    // Until the server has answered, a close request is ignored, so session_ and the layer stay in
    // place for Completed.
    if (phase_ != Phase::Finished) return;
    if (Node* node = engine_ ? engine_->NodeById(layerNode_) : nullptr) engine_->Destroy(*node);
    layerNode_ = layerComponent_ = 0;
    session_.clear();
    // The ids, session and phase are reset before the event, so its handlers already see the
    // finished video gone.
    phase_ = Phase::Idle;
    events_.Raise(AdEvent::RewardedVideoAdClosedEvent);
    Refresh();
}

// Looks the layer up by id on each use instead of keeping a pointer; id 0 means no layer is up.
HouseVideoLayer* HouseAdMediation::Layer() const {
    if (!engine_ || !layerComponent_) return nullptr;
    return static_cast<HouseVideoLayer*>(engine_->ComponentById(layerComponent_));
}

void HouseAdMediation::ShowOfferwall() {
    if (!IsOfferwallAvailable())
        return Fail(AdEvent::OfferwallShowFailedEvent, kNoAdsToShow, "Offerwall is not available");
    if (!device_.OpenUrl(options_.offerwallUrl))
        return Fail(AdEvent::OfferwallShowFailedEvent, kServerRefused, "The offerwall could not be opened");
    // Opened means the device accepted the address; what happens in the browser is not followed,
    // so no closed or credited event comes from here.
    events_.Raise(AdEvent::OfferwallOpenedEvent);
}
