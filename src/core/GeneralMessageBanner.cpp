#include "core/GeneralMessageBanner.h"

#include "core/BannerController.h"
#include "core/PopupFrame.h"
#include "platform/engine/Node.h"
#include "platform/ui/Builder.h"

std::unique_ptr<Node> GeneralMessageBanner::Template() {
    auto root = PopupFrame::Make("GeneralMessageBanner");
    Node& card = PopupFrame::Card(*root);
    card.AddChild(ui::Title("textTitle", ""));
    card.AddChild(ui::Text("textMessage", "", 16, Colors::DarkGrey, Align::Center));
    Node& close = card.AddChild(ui::MakeButton("buttonClose", "OK"));
    auto& banner = root->AddComponent<BannerController>();
    close.As<Button>()->onClick.AddListener([&banner] { banner.FadeOut(); });
    root->AddComponent<GeneralMessageBanner>();
    return root;
}

void GeneralMessageBanner::Awake() {
    // Bound when the popup joins the scene: Display() is called right after
    // creation, a frame before Start() would run.
    if (Node* n = node().Find("textTitle")) textTitle = n->As<Label>();
    if (Node* n = node().Find("textMessage")) textMessage = n->As<Label>();
}

void GeneralMessageBanner::Display(const std::string& title, const std::string& message) {
    if (textTitle) textTitle->text = title;
    if (textMessage) textMessage->text = message;
}
