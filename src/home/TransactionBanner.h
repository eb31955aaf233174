#pragma once
// One transaction as a card: title, date, time and amount. Pressing it opens
// the transaction popup with every field of the record.

#include <memory>
#include <optional>

#include "core/Templates.h"
#include "core/records/OfferClass.h"
#include "net/StringValidator.h"
#include "platform/engine/Component.h"
#include "platform/ui/Color.h"

class Node;
struct Label;

class TransactionBanner final : public Component {
    QM_COMPONENT(TransactionBanner)

public:
    TransactionBanner(::Template popup, Color colorDeficit) : popup(std::move(popup)), colorDeficit(colorDeficit) {}

    // A card named "objectTransaction", as the pages' slot lists expect.
    static std::unique_ptr<Node> Template();

    // Bound when the card joins the scene: pages fill their cards in their
    // own Start(), and a hidden card's Start() waits until it is shown.
    void Awake() override;
    void Define(const OfferClass::Transaction& t);
    void OnClick();

    // The title shown for a record: its name, or the provider's offer.
    static std::string TitleOf(const OfferClass::Transaction& t);

    Label* textTitle = nullptr;
    Label* textDate = nullptr;
    Label* textTime = nullptr;
    Label* textCoins = nullptr;
    ::Template popup;
    Color colorDeficit;
    OfferClass::Transaction transaction;

private:
    std::optional<StringValidator> SV;
    Color colorCoins_;  // the amount's template colour, for records that are not spendings
};
