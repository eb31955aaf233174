/*
 * Builds a popup whose title and message start empty and are filled in later through Display.
 * Awake finds the two labels by node name, so the names given in Template and those bound there
 * must stay the same.
 */
#include "core/GeneralMessageBanner.h"

#include "core/BannerController.h"
#include "core/PopupFrame.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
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
    textTitle = ui::Bind<Label>(node(), "textTitle");
    textMessage = ui::Bind<Label>(node(), "textMessage");
}

void GeneralMessageBanner::Display(const std::string& title, const std::string& message) {
    // Both pointers are null until Awake has bound them, so a call before that leaves the texts
    // empty.
    if (textTitle) textTitle->text = title;
    if (textMessage) textMessage->text = message;
}
