/*
 * Builds a short notice page, asks the ad SDK to show its offerwall as the page starts, then
 * counts frames until it hands the app back to the coins page. Start looks up the controller that
 * Update later needs for the switch.
 */
#include "rewards/ironSourceAPI.h"

#include "core/Controller.h"
#include "core/PageFrame.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Builder.h"

std::unique_ptr<Node> ironSourceAPI::Template() {
    auto root = PageFrame::Make("ironSourceAPI");
    Node& body = PageFrame::Body(*root);
    body.AddChild(ui::Title("textTitle", "Offerwall"));
    Node& card = body.AddChild(ui::Card("panelOfferwall"));
    card.AddChild(ui::Text("textInfo",
                           "The offerwall opens in your browser. Coins you earn there reach your "
                           "balance with the next update.",
                           16, Colors::DarkGrey, Align::Center));
    root->AddComponent<ironSourceAPI>();
    return root;
}

void ironSourceAPI::Start() {
    objectController = engine().FindWithTag(Controller::kTag);
    scriptController = objectController ? objectController->GetComponent<Controller>() : nullptr;
    AdMediation& ads = engine().platform().adMediation;
    if (ads.IsOfferwallAvailable()) ads.ShowOfferwall();
}

void ironSourceAPI::Update() {
    ++timer;
    // Equality makes this a single request: the counter passes 60 on the next frame, so a page
    // that lingers does not ask again.
    if (timer == kFramesShown && scriptController) scriptController->SwitchPage("coins");
}
