/*
 * Edits the PayPal e-mail address within the flow of DetailsEditor. The text stays as typed from
 * the input to the request and the state, because ToSentForm is not overridden here.
 */
#include "account/EditPaypalInfoBanner.h"

#include "core/Controller.h"
#include "net/Intents.h"
#include "net/NETREK.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"

std::unique_ptr<Node> EditPaypalInfoBanner::Template() {
    auto root = MakeFrame("EditPaypalInfoBanner", "PayPal info");
    AddField(*root, "PayPal e-mail address", "inputPaypalEmail", "name@example.com");
    AddButtons(*root);
    root->AddComponent<EditPaypalInfoBanner>();
    return root;
}

void EditPaypalInfoBanner::Awake() {
    DetailsEditor::Awake();
    inputPaypalEmail = ui::Bind<InputField>(node(), "inputPaypalEmail");
}

void EditPaypalInfoBanner::Refresh() {
    if (controller_ && inputPaypalEmail) inputPaypalEmail->text = controller_->paypalEmail;
}

void EditPaypalInfoBanner::ReadInputs() {
    paypalEmail = inputPaypalEmail ? inputPaypalEmail->text : "";
}

// The tests run from left to right and stop at the first failure, so an empty address is refused
// before the others. The length limits are 5 and 50.
bool EditPaypalInfoBanner::ValidateInfo() {
    return !paypalEmail.empty() && SV->VLength(paypalEmail, 5, 50) && SV->VContains(paypalEmail, "@.");
}

void EditPaypalInfoBanner::Send() {
    Intents::Send(*netrek, Url(), Intents::Id::UpdateProfilePaypal,
                  Intents::UpdateProfilePaypal(*SV, controller_->token, paypalEmail));
}

// Runs only after the success word, so a refused change leaves the old address in place.
void EditPaypalInfoBanner::Store(Controller& controller) {
    controller.paypalEmail = paypalEmail;
}
