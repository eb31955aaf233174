#pragma once
// The giveaways page: up to twenty giveaways from the backend, kept in the
// controller for three minutes after each request. Tapping an open one shows
// its popup, where the user enters it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/records/StoreClass.h"
#include "net/StringValidator.h"
#include "platform/engine/Component.h"

class Controller;
class GiveawayListing;
class NETREK;
class Node;
class PictureLoader;

class ViewGiveawaysCanvas final : public Component {
    QM_COMPONENT(ViewGiveawaysCanvas)

public:
    static constexpr int kSlots = 20;
    static constexpr std::int32_t kCacheSeconds = 180;

    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Start() override;
    void Update() override;

    void SendListingRequest();
    void LoadGiveaways();
    void DisplayGiveaways();
    void RefreshCanvas();
    // Opens the giveaway popup over the page, defined with `record`; null
    // without a template.
    Node* CreateGiveawayInfoBanner(const StoreClass::Giveaway& record);
    // Loads a card's picture; a failure leaves the neutral placeholder.
    void DownloadImage(const std::string& url, int slot);

    std::vector<GiveawayListing*> objectListings;
    Node* panelListings = nullptr;
    std::function<std::unique_ptr<Node>(const StoreClass::Giveaway&)> giveawayInfoBanner;
    StoreClass::GiveawayRoot root;

private:
    Controller* controller_ = nullptr;  // lives for the whole run
    NETREK* netrek = nullptr;
    PictureLoader* pictures_ = nullptr;
    std::optional<StringValidator> SV;
};
