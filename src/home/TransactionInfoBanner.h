#pragma once
// The transaction popup: every field of one history record.

#include <memory>
#include <optional>

#include "core/records/OfferClass.h"
#include "net/StringValidator.h"
#include "platform/engine/Component.h"

class Node;
struct Label;

class TransactionInfoBanner final : public Component {
    QM_COMPONENT(TransactionInfoBanner)

public:
    static std::unique_ptr<Node> Template();

    // Bound when the popup joins the scene: the card that opens it calls
    // Define() right away, a frame before Start() would run.
    void Awake() override;
    void Define(const OfferClass::Transaction& t);

    Label* textName = nullptr;
    Label* textID = nullptr;
    Label* textProvider = nullptr;
    Label* textOfferID = nullptr;
    Label* textAmount = nullptr;
    Label* textStatus = nullptr;
    Label* textDate = nullptr;

private:
    std::optional<StringValidator> SV;
};
