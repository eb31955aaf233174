/*
 * Fills the referral tab and shows one of two panels according to a single flag in the Controller.
 * Build creates both panels hidden and adds the component, Awake binds them, and Update sets their
 * visibility from isReferralPartner. The button in the create panel opens a popup built from the
 * stored template.
 */
#include "rewards/CoinsCanvasReferralPanel.h"

#include "core/Controller.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"
#include "rewards/CreateReferralCodeBanner.h"
#include "rewards/ReferralDashboardBanner.h"
#include "rewards/ReferralInfoPanel.h"

void CoinsCanvasReferralPanel::Build(Node& formReferral) {
    ReferralInfoPanel::Build(formReferral.AddChild(ui::Card("panelReferralInfo")));

    // Both panels wait hidden until the tab knows which one the account
    // needs, so the dashboard asks the backend only once it is shown.
    Node& create = formReferral.AddChild(ui::Card("panelCreateReferralCode"));
    create.visible = false;
    create.AddChild(
        ui::Text("textCreateReferralCodeTitle", "Become a referral partner", 18, Colors::Text, Align::Start, true));
    create.AddChild(ui::Text("textCreateReferralCode",
                             "Create a code of your own and share it with friends. Your dashboard then shows how many "
                             "joined with it and what you earned.",
                             16, Colors::DarkGrey));
    create.AddChild(ui::TonalButton("buttonCreateReferralCode", "Create referral code"));

    Node& dashboard = formReferral.AddChild(ui::Card("panelReferralDashboard"));
    dashboard.visible = false;
    dashboard.AddChild(
        ui::Text("textReferralDashboardTitle", "Your referral dashboard", 18, Colors::Text, Align::Start, true));
    ReferralDashboardBanner::Build(dashboard);

    // The component goes on the form itself, so Awake finds both panels and the button by
    // searching below its own node.
    formReferral.AddComponent<CoinsCanvasReferralPanel>().createReferralCodeBannerTemplate =
        &CreateReferralCodeBanner::Template;
}

void CoinsCanvasReferralPanel::Awake() {
    controller_ = Controller::Find(engine());
    panelCreateReferralCode = ui::Bind<Node>(node(), "panelCreateReferralCode");
    panelReferralDashboard = ui::Bind<Node>(node(), "panelReferralDashboard");
    ui::OnClick(node(), "buttonCreateReferralCode", [this] { CreateReferralCode(); });
}

void CoinsCanvasReferralPanel::Start() {
    engine().platform().log.Debug("CoinsCanvasReferralPanel Start");
}

// The flag is read on every Update, so when the code popup sets isReferralPartner to 1 the
// dashboard replaces the create panel without either side calling the other.
void CoinsCanvasReferralPanel::Update() {
    // Without a Controller both panels keep the hidden state Build gave them.
    if (!controller_) return;
    const bool partner = controller_->isReferralPartner != 0;
    // The two lines use opposite values of one flag, so the panels are never both shown or both
    // hidden after an update.
    if (panelReferralDashboard) panelReferralDashboard->visible = partner;
    if (panelCreateReferralCode) panelCreateReferralCode->visible = !partner;
}

void CoinsCanvasReferralPanel::CreateReferralCode() {
    // Nothing is handed to the popup or awaited from it; its effect comes back through the
    // Controller's flag.
    if (createReferralCodeBannerTemplate) engine().Instantiate(createReferralCodeBannerTemplate(), Layer::Popup);
}
