#pragma once
// One started offer as a card of My Offers: status, reward, title and icon.
// Pressing it opens the page's read-only details popup.

#include <memory>
#include <optional>

#include "core/records/OfferClass.h"
#include "offers/MyOffersCanvas.h"
#include "platform/engine/Component.h"
#include "platform/engine/Weak.h"
#include "platform/ui/Widget.h"

class Controller;
class Node;

class OfferwallMyOffer final : public Component {
    QM_COMPONENT(OfferwallMyOffer)

public:
    // The status texts and their colours. Both colours are theme tokens: the
    // completed state's pink-magenta (1, 0, 0.46) reaches only 3.8:1 on a white
    // card and 4.3:1 on a dark one, so it is drawn in the accent shade that
    // passes 4.5:1 in either theme, and the grey of an open offer (0.27 on all
    // three channels) would fall to 1.7:1 on a dark card unless the dark theme
    // swaps it like other body text.
    static constexpr const char* kNotCompleted = "Not completed";
    static constexpr const char* kCompleted = "Offer completed";
    static constexpr const char* kRevoked = "Transaction revoked";
    static constexpr Color kNotCompletedColor = Colors::DarkGrey;
    static constexpr Color kCompletedColor = Colors::Primary;

    // A card named "objectOffers", as the page's slot list expects.
    static std::unique_ptr<Node> Template();

    // Bound when the card joins the scene: the page fills its cards in its
    // own Start(), and a hidden card's Start() waits until it is shown.
    void Awake() override;
    void Define(const OfferClass::Offer& record);
    // Shows the picture and stores it in the record (and so in every copy of it).
    void SetImage(std::shared_ptr<const Image> picture);
    void UnsetImage();
    void OnClick();

    Weak<MyOffersCanvas> myOffersCanvas;
    Label* textStatus = nullptr;
    Label* textReward = nullptr;
    Label* textAnchor = nullptr;
    Picture* imageIcon = nullptr;
    std::optional<OfferClass::Offer> offer;

private:
    Controller* controller_ = nullptr;  // lives for the whole run
};
