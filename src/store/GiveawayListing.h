#pragma once
// One giveaway as a card in a slot of the giveaways page: title, entry fee,
// participants and picture. The card itself is the button that opens the
// giveaway popup; an ended giveaway names its winner and cannot be opened.

#include <memory>
#include <optional>

#include "core/records/StoreClass.h"
#include "platform/engine/Component.h"
#include "platform/engine/Weak.h"
#include "store/ViewGiveawaysCanvas.h"

class Controller;
class Node;
struct Image;
struct Label;
struct Picture;
struct Button;

class GiveawayListing final : public Component {
    QM_COMPONENT(GiveawayListing)

public:
    // A card named "objectListings", as the page's slot list expects.
    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Define(const StoreClass::Giveaway& record);
    void GetListingInfo();
    // Asks the page to load the record's picture into this card's slot.
    void GetIcon();
    // Stores the picture in the record, so the popup and the cached list see it too.
    void SetImage(std::shared_ptr<const Image> picture);

    Weak<ViewGiveawaysCanvas> viewGiveawayCanvas;
    int slot = 0;
    Label* textTitle = nullptr;
    Label* textCost = nullptr;
    Label* textParticipants = nullptr;
    Picture* icon = nullptr;
    std::optional<StoreClass::Giveaway> giveaway;

private:
    Button* button_ = nullptr;
};
