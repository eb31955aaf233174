/*
 * Adds a short explanation and a reward line to a panel, then fills in the amount from the
 * Controller. Build creates the labels, Awake finds the one for the amount, and Start writes it.
 */
#include "rewards/ReferralInfoPanel.h"

#include "core/Controller.h"
#include "platform/engine/Node.h"
#include "platform/text/NetNumber.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

void ReferralInfoPanel::Build(Node& panel) {
    panel.AddChild(
        ui::Text("textReferralInfoTitle", "What a referral earns you", 18, Colors::Text, Align::Start, true));
    panel.AddChild(ui::Text("textReferralInfo",
                            "Every new user who applies your code brings you a reward, and a bonus for them too.", 16,
                            Colors::DarkGrey));
    // The two halves meet in the middle: "1 referred user = 0.05 USD".
    Node& line = panel.AddChild(ui::Row("rowCoinsPerReferral", 0));
    line.AddChild(ui::Text("textReferralUnit", "1 referred user", 16, Colors::Text, Align::End, true));
    // This label stays empty until Refresh fills it, and Awake finds it by this name.
    line.AddChild(ui::Text("textCoinsPerReferral", "", 16, Colors::Text, Align::Start, true));
    panel.AddComponent<ReferralInfoPanel>();
}

void ReferralInfoPanel::Awake() {
    controller_ = Controller::Find(engine());
    textCoinsPerReferral = ui::Bind<Label>(node(), "textCoinsPerReferral");
}

// This is the class's only call to Refresh, so a later change of coinsPerReferral needs another
// call to show.
void ReferralInfoPanel::Start() {
    Refresh();
}

void ReferralInfoPanel::Refresh() {
    if (!controller_ || !textCoinsPerReferral) return;
    // The reward is held in hundredths of a dollar: 5 becomes 0.05.
    textCoinsPerReferral->text =
        " = " + netnumber::FormatFixed2(static_cast<double>(controller_->coinsPerReferral) / 100.0) + " USD";
}
