#pragma once
// The desktop's ad-mediation SDK: a house ad network served by the local
// backend. Its rewarded video is a layer of our own over the window
// (HouseVideoLayer) whose view the network's server opens when it starts and
// credits when it is completed; the app never credits it. Its offerwall is a
// page of the network opened in the browser.
//
// Without its settings (no offerwall address, a video length of 0) or before
// Init() with a valid app key, nothing is available.

#include <cstdint>
#include <string>

#include "platform/ads/AdEventHub.h"
#include "platform/ads/AdMediation.h"
#include "platform/ads/HouseAdServer.h"

class Device;
class Engine;
class Log;

class HouseAdMediation final : public AdMediation {
public:
    struct Options {
        int videoSeconds = 15;     // 0: no rewarded video
        std::string offerwallUrl;  // empty: no offerwall
    };
    // Availability is asked again this often while nothing changes, in frames.
    static constexpr int kRefreshFrames = 30 * 60;

    HouseAdMediation(HouseAdServer& server, Device& device, Log& log, Options options);
    // The scene the video layer is shown in; set once the engine exists. The
    // engine goes before this object: nothing here touches it on the way out.
    void Attach(Engine& engine);

    void Init(std::string_view appKey) override;
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo() override;
    bool IsOfferwallAvailable() override;
    void ShowOfferwall() override;
    void OnApplicationPause(bool paused) override;
    void Subscribe(AdEvent event, Component& owner, Handler handler) override;

private:
    enum class Phase { Idle, Starting, Playing, Completing, Finished };

    void Poll();
    void Refresh();
    void SetVideoAvailable(bool available);
    void Started(Result<HouseAdServer::Session> session);
    void Ended();
    void Completed(Result<HouseAdServer::Credit> credit);
    void Close();
    class HouseVideoLayer* Layer() const;
    void Fail(AdEvent event, std::int32_t code, std::string description);

    HouseAdServer& server_;
    Device& device_;
    Log& log_;
    Options options_;
    Engine* engine_ = nullptr;
    std::uint64_t poller_ = 0;
    AdEventHub events_;

    bool initialized_ = false;
    bool paused_ = false;
    bool videoAvailable_ = false;
    bool querying_ = false;
    std::string userKey_;
    int framesSinceQuery_ = 0;
    // Bumped whenever an answer may no longer apply (the user changed), so a
    // late one is dropped.
    std::uint64_t generation_ = 0;

    Phase phase_ = Phase::Idle;
    std::string session_;
    ObjectId layerNode_ = 0;
    ObjectId layerComponent_ = 0;
};
