#pragma once
// One offer as a card in a slot of an offer wall: its icon, title and reward
// line. The page hides and reuses its cards; it never creates them while it
// runs. Pressing a card opens the offer details popup for its record.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "core/records/OfferClass.h"
#include "platform/engine/Component.h"

class Controller;
class Node;
struct Image;
struct Label;
struct Picture;

class OfferwallOffer final : public Component {
    QM_COMPONENT(OfferwallOffer)

public:
    // A card named "objectOffers", as the pages' slot lists expect.
    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Define(const OfferClass::Offer& record);
    // Stores the picture in the record, so that the popup and My Offers see
    // it too, and shows it.
    void SetImage(std::shared_ptr<const Image> picture);
    void UnsetImage();
    void EnableImage();
    void OnClick();
    void OpenURL();

    Label* textReward = nullptr;
    Label* textAnchor = nullptr;
    Picture* imageIcon = nullptr;
    std::optional<OfferClass::Offer> offer;

private:
    Controller* controller_ = nullptr;
    Node* iconNode_ = nullptr;
};
