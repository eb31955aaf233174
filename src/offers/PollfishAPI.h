#pragma once
// The survey wall: Pollfish's paid surveys, thirty to a page, in the shared
// offer-wall template. It differs from the offer pages in its request (one
// JSON record as an argument), its cache age (120 s), its answer handling
// (the runner holds the idle word "noone" while nothing is pending, so an
// empty body can be told from no answer), its paging (never locked), its
// icons (a fixed survey icon, nothing downloaded) and its sort keys.
//
// An answer that is not Pollfish's format is dropped once, as on the offer
// pages: the no-offers panel, a debug line with the reader's reason, the
// list and its time unchanged.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/PagingWindow.h"
#include "core/records/PollfishFeed.h"
#include "net/StringValidator.h"
#include "offers/OfferListPage.h"
#include "platform/engine/Component.h"

class Controller;
class NETREK;
class Node;
class OfferwallOffer;
struct Label;
struct Scrollbar;
struct VerticalLayout;

class PollfishAPI final : public OfferListPage {
    QM_COMPONENT(PollfishAPI)

public:
    using Request = PollfishFeed::Request;
    using Root = PollfishFeed::Root;
    using Survey = PollfishFeed::Survey;

    static constexpr std::string_view kIdle = "noone";

    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Start() override;
    void Update() override;

    void SendOffersRequest();
    void LoadJSON();
    void DisplayOffers();
    void DisplayImages();
    void NextPage() override;
    void PreviousPage() override;
    void RefreshPageSettings() override;
    void RefreshCanvas();
    void EnableMenuButtons(bool flag);
    void SortOffers(std::string_view mode) override;

    PagingWindow window{30, 30};
    std::int32_t unix = 0;
    std::string json;

    NETREK* netrek = nullptr;
    std::optional<StringValidator> SV;

private:
    int Count() const;
    void SetTitle(std::string_view base);

    Controller* controller_ = nullptr;
};
