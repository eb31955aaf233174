#pragma once
// The single-listing page ("viewListing"): a read-only view of the listing
// the application state holds in `viewListing`.

#include <memory>

#include "platform/engine/Component.h"

class Controller;
class Node;
struct Label;

class ViewListing final : public Component {
    QM_COMPONENT(ViewListing)

public:
    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Start() override;
    void Refresh();

    Label* textTitle = nullptr;
    Label* textPrice = nullptr;
    Label* textDelivery = nullptr;
    Label* textDescription = nullptr;

private:
    Controller* controller_ = nullptr;  // lives for the whole run
};
