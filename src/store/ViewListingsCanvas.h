#pragma once
// The listings page ("viewListings"): up to ten listings of one type, asked
// of the backend at most once every 240 s per type and kept in the
// application state in between.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/StoreClass.h"
#include "net/StringValidator.h"
#include "platform/engine/Component.h"

#include <optional>

class Controller;
class NETREK;
class Node;
class PictureLoader;
class StoreListing;
struct Label;

class ViewListingsCanvas final : public Component {
    QM_COMPONENT(ViewListingsCanvas)

public:
    static constexpr int kSlots = 10;
    static constexpr std::int32_t kCacheSeconds = 240;

    static std::unique_ptr<Node> Template();
    // The page title of a listing type; empty for a word outside the four.
    static std::string_view TitleOf(std::string_view type);

    void Awake() override;
    void Start() override;
    void Update() override;

    void Refresh();
    void SendListingRequest();
    void LoadListings();
    void DisplayListings();
    void RefreshCanvas();
    Node* CreateListingInfoBanner(const StoreClass::Listing& listing);

    std::vector<StoreListing*> objectListings;
    Label* textPanelListingsTitle = nullptr;
    Node* panelListings = nullptr;
    StoreClass::Root root;
    std::vector<StoreClass::Listing> listings;
    PictureLoader* pictures = nullptr;

private:
    // The state's cached list and request time of the shown type; null for
    // a word outside the four.
    std::vector<StoreClass::Listing>* CachedList() const;
    std::int32_t* CachedTime() const;

    Controller* controller_ = nullptr;  // lives for the whole run
    NETREK* netrek = nullptr;
    std::optional<StringValidator> SV;
};
