#pragma once
// The offer details popup: title, icon, reward and requirements of one
// offer, and the start of the offer. A start records the offer at the head
// of My Offers, saves the list and opens the offer's address in the browser;
// an offer of the own feed is first registered with the feed's handler, and
// the browser opens only once the handler accepts it.

#include <memory>
#include <optional>

#include "core/records/OfferClass.h"
#include "net/NETREK.h"
#include "net/StringValidator.h"
#include "platform/engine/Component.h"

class BannerController;
class Controller;
class Node;
struct Label;
struct Picture;
struct Button;

class OfferInfoBanner final : public Component {
    QM_COMPONENT(OfferInfoBanner)

public:
    // The provider word of the own feed's offers.
    static constexpr std::string_view kOwnFeed = "ZELVORA";

    explicit OfferInfoBanner(std::optional<OfferClass::Offer> record = std::nullopt) : pending_(std::move(record)) {}

    // The popup for one offer, defined as soon as it joins the scene.
    static std::unique_ptr<Node> Template(const OfferClass::Offer& record);

    void Awake() override;
    void Update() override;

    // Keeps the record (sharing its picture) and fills the labels and the icon.
    void Define(const OfferClass::Offer& record);
    void StartOffer();
    // Whether My Offers already holds an offer of this id, whatever its provider.
    bool OfferStarted() const;
    void AppendZelvoraOffer();

    Label* textTitle = nullptr;
    Picture* imageIcon = nullptr;
    Label* textReward = nullptr;
    Label* textRequirements = nullptr;
    Node* buttonStartOffer = nullptr;
    Label* textButtonStartOffer = nullptr;
    OfferClass::Offer offer;
    bool alreadyCompletedWarned = false;

private:
    void OpenOffer();
    void Close();

    std::optional<OfferClass::Offer> pending_;
    Controller* controller_ = nullptr;  // lives for the whole run
    BannerController* banner_ = nullptr;
    NETREK* netrek = nullptr;
    std::optional<StringValidator> SV;
};
