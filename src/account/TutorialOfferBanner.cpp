/*
 * Shows the popup that offers the questionnaire and handles the ways out of it. Template builds
 * the card and puts the popup's components on its root; Awake then finds the controller and the
 * BannerController and binds the buttons by node name, so the names in both places must match.
 * Closing changes no account state, while skipping sets the finished flag and saves it.
 */
#include "account/TutorialOfferBanner.h"

#include "core/BannerController.h"
#include "core/Controller.h"
#include "core/NavButton.h"
#include "core/PopupFrame.h"
#include "core/WriteLabel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

std::unique_ptr<Node> TutorialOfferBanner::Template() {
    auto root = PopupFrame::Make("TutorialOfferBanner");
    Node& card = PopupFrame::Card(*root);
    card.AddChild(ui::Title("textTitle", "Your first offer"));
    card.AddChild(ui::Text("textInfo",
                           "Answer a few quick questions about how you want to use the app and earn coins for it. "
                           "You can do it only once.",
                           16, Colors::DarkGrey, Align::Center));
    card.AddChild(ui::Text("textReward", "Reward: ", 16, Colors::Primary, Align::Center, true))
        .AddComponent<WriteLabel>("tutorialOfferReward");
    card.AddChild(ui::MakeButton("navTutorialOffer", "Start")).AddComponent<NavButton>("tutorialOffer");
    card.AddChild(ui::OutlinedButton("buttonSkipTutorialOffer", "Skip"));
    card.AddChild(ui::LinkButton("buttonClose", "Not now"));
    // Attached to the same node as the component below because Awake looks it up there; without it
    // neither button would dismiss the popup.
    root->AddComponent<BannerController>();
    root->AddComponent<TutorialOfferBanner>();
    return root;
}

void TutorialOfferBanner::Awake() {
    controller_ = Controller::Find(engine());
    scriptBannerController = node().GetComponent<BannerController>();
    ui::OnClick(node(), "buttonSkipTutorialOffer", [this] { SkipTutorialOffer(); });
    ui::OnClick(node(), "buttonClose", [this] {
        if (scriptBannerController) scriptBannerController->FadeOut();
    });
}

void TutorialOfferBanner::SkipTutorialOffer() {
    if (controller_) {
        // The same flag that completing the questionnaire sets, but no coins are added on this
        // path.
        controller_->finishedTutorialOffer = 1;
        controller_->Save();
    }
    if (scriptBannerController) scriptBannerController->OnClose();
}
