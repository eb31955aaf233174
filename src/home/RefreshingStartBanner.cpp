/*
 * Builds a splash whose BannerController fades it out, either through FadeOut or when the user
 * presses a close button that stays hidden for the first eight seconds.
 */
#include "home/RefreshingStartBanner.h"

#include "core/BannerController.h"
#include "core/PopupFrame.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

std::unique_ptr<Node> RefreshingStartBanner::Template() {
    auto root = PopupFrame::Make("RefreshingStartBanner");
    Node& card = PopupFrame::Card(*root);
    card.AddChild(ui::Title("textTitle", "Refreshing"));
    card.AddChild(ui::Text("textRefreshing", "Refreshing your balance...", 16, Colors::DarkGrey, Align::Center));
    card.AddChild(ui::Text("textDetails", "Fetching your coins, chests and latest transactions.", 14, Colors::Muted,
                           Align::Center));
    Node& close = card.AddChild(ui::LinkButton("buttonClose", "Continue without refreshing"));
    close.visible = false;
    auto& banner = root->AddComponent<BannerController>();
    // Capturing the component by reference works because `root` owns both it and the button.
    close.As<Button>()->onClick.AddListener([&banner] { banner.FadeOut(); });
    root->AddComponent<RefreshingStartBanner>();
    return root;
}

void RefreshingStartBanner::Awake() {
    buttonClose_ = ui::Bind<Node>(node(), "buttonClose");
    banner_ = node().GetComponent<BannerController>();
}

void RefreshingStartBanner::FadeOut() {
    if (banner_) banner_->FadeOut();
}

void RefreshingStartBanner::Update() {
    // Once the button shows, the count stops. The time is summed from frame deltas, so the button
    // appears on the first frame at or past kPatience.
    if (!buttonClose_ || buttonClose_->visible) return;
    shownFor += engine().deltaTime();
    if (shownFor >= kPatience) buttonClose_->visible = true;
}
