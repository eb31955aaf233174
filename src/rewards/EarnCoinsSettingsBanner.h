#pragma once
// The earn-coins settings popup: the country the offerwalls ask for, and
// whether offer pictures are downloaded.

#include <cstdint>
#include <memory>

#include "platform/engine/Component.h"

class BannerController;
class Controller;
class Node;
struct Label;
struct Toggle;

class EarnCoinsSettingsBanner final : public Component {
    QM_COMPONENT(EarnCoinsSettingsBanner)

public:
    static constexpr std::int32_t kRefreshFrames = 15;
    static constexpr std::int32_t kTimerWrap = 1000;

    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Start() override;  // Refresh()
    // Re-reads the state every 15 frames, so the country follows a change
    // made in the country popup opened from here.
    void Update() override;

    void Refresh();
    void ChangeCountry();
    void ToggleDownloadOfferImages();
    void SaveAndClose();

    Node* objectController = nullptr;
    Controller* scriptController = nullptr;
    Label* textCountry = nullptr;
    // On means pictures are NOT downloaded.
    Toggle* toggleDownloadOfferImages = nullptr;
    std::int32_t timer = 0;

private:
    BannerController* banner_ = nullptr;
};
