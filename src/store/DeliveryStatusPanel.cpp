#include "store/DeliveryStatusPanel.h"

#include "platform/engine/Node.h"

void DeliveryStatusPanel::Build(Node& formDeliveryStatus) {
    formDeliveryStatus.AddComponent<DeliveryStatusPanel>();
}
