#pragma once
// The store page's delivery-status tab: the user's orders as the backend
// reports them, one row each.

#include "platform/engine/Component.h"

class Node;

class DeliveryStatusPanel final : public Component {
    QM_COMPONENT(DeliveryStatusPanel)

public:
    // Fills the store page's delivery-status form with the panel's controls
    // and adds this component to it.
    static void Build(Node& formDeliveryStatus);
};
