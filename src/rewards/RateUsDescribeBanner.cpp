/*
 * Builds the follow-up popup for a low rating and answers its Send button with a thank-you
 * message. Awake looks up the Controller and the fade component and wires the two buttons; the
 * text field is not bound. Send and Cancel both end in the same fade, but only Send shows the
 * message.
 */
#include "rewards/RateUsDescribeBanner.h"

#include "core/BannerController.h"
#include "core/Controller.h"
#include "core/PopupFrame.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

std::unique_ptr<Node> RateUsDescribeBanner::Template() {
    auto root = PopupFrame::Make("RateUsDescribeBanner");
    Node& card = PopupFrame::Card(*root);
    card.AddChild(ui::Title("textTitle", "What could be better?"));
    card.AddChild(ui::Text("textMessage",
                           "We are sorry you are not happy. Tell us what went wrong and we will work on it.", 16,
                           Colors::DarkGrey, Align::Center));
    card.AddChild(ui::Input("inputDescription", "Describe your problem..."));
    // Send is marked as the primary button, while Cancel is a plain link.
    card.AddChild(ui::MakeButton("buttonSend", "Send")).As<Button>()->primary = true;
    card.AddChild(ui::LinkButton("buttonClose", "Cancel"));
    root->AddComponent<BannerController>();
    root->AddComponent<RateUsDescribeBanner>();
    return root;
}

void RateUsDescribeBanner::Awake() {
    controller = Controller::Find(engine());
    banner_ = node().GetComponent<BannerController>();
    buttonSend_ = ui::OnClick(node(), "buttonSend", [this] { Send(); });
    ui::OnClick(node(), "buttonClose", [this] {
        if (banner_) banner_->FadeOut();
    });
}

void RateUsDescribeBanner::Send() {
    // One thank-you per popup, even if the button is pressed again while it fades.
    if (buttonSend_) {
        // The flag is tested and cleared before the message is shown, so a second press returns
        // here.
        if (!buttonSend_->usable) return;
        buttonSend_->usable = false;
    }
    if (controller)
        controller->DisplayMessage("Thank you.",
                                   "Thank you for your review. We are constantly trying to make Quillmark enjoyable "
                                   "for our users.");
    // The popup closes even if no Controller was found and no message could be shown.
    if (banner_) banner_->FadeOut();
}
