#pragma once
// The referral tab of the coins page: the create-code panel or the partner
// dashboard, whichever fits the account, under the line that says what a
// referral is worth.

#include "core/Templates.h"
#include "platform/engine/Component.h"

class Controller;
class Node;

class CoinsCanvasReferralPanel final : public Component {
    QM_COMPONENT(CoinsCanvasReferralPanel)

public:
    // Fills the coins page's referral form with the tab's panels and adds
    // this component to it.
    static void Build(Node& formReferral);

    void Awake() override;
    void Start() override;
    void Update() override;

    void CreateReferralCode();

    ::Template createReferralCodeBannerTemplate;
    Node* panelCreateReferralCode = nullptr;
    Node* panelReferralDashboard = nullptr;

private:
    Controller* controller_ = nullptr;  // lives for the whole run
};
