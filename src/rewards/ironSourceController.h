#pragma once
// The ad-events component on the application object: it subscribes one
// handler to each of the ad-mediation SDK's forty events, each writing one
// debug line and nothing else, forwards the app's pause and resume to the
// SDK, and plays a rewarded video for the coins page. The app credits
// nothing here: the backend credits a watched video, and the coins arrive
// with the home page's next update.

#include <string>
#include <string_view>

#include "platform/ads/AdMediation.h"
#include "platform/engine/Component.h"

class Controller;
class Node;

class ironSourceController final : public Component {
    QM_COMPONENT(ironSourceController)

public:
    static constexpr std::string_view kLogTag = "ironSrc";

    void Start() override;
    // The enabling step: runs when the component starts and whenever it is
    // enabled again. The handlers are subscribed the first time only, so an
    // event is never logged twice.
    void OnEnable();
    void OnApplicationPause(bool paused) override;

    void ShowRewardedVideo();

    // The debug line that the handler of `event` writes for `args`.
    static std::string LogLine(AdEvent event, const AdEventArgs& args);

    Node* objectController = nullptr;
    Controller* scriptController = nullptr;

private:
    bool subscribed_ = false;
};
