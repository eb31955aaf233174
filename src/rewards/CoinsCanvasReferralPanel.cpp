#include "rewards/CoinsCanvasReferralPanel.h"

#include "platform/engine/Node.h"

void CoinsCanvasReferralPanel::Build(Node& formReferral) {
    formReferral.AddComponent<CoinsCanvasReferralPanel>();
}
