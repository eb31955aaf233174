#pragma once
// The referral tab of the coins page: the create-code panel or the partner
// dashboard, whichever fits the account.

#include "platform/engine/Component.h"

class Node;

class CoinsCanvasReferralPanel final : public Component {
    QM_COMPONENT(CoinsCanvasReferralPanel)

public:
    // Fills the coins page's referral form with the tab's panels and adds
    // this component to it.
    static void Build(Node& formReferral);
};
