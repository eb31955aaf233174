#include "account/DeleteAccountBanner.h"

#include "account/ProfileCanvas.h"
#include "core/BannerController.h"
#include "core/Controller.h"
#include "core/PopupFrame.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/text/Utf16.h"
#include "platform/ui/Builder.h"

std::unique_ptr<Node> DeleteAccountBanner::Template() {
    auto root = PopupFrame::Make("DeleteAccountBanner");
    Node& card = PopupFrame::Card(*root);
    card.AddChild(ui::Title("textTitle", "Delete account"));
    card.AddChild(ui::Text("textInfo",
                           "Deleting your account removes your coins, your history and your details for good. "
                           "This cannot be undone. Enter your password to confirm.",
                           16, Colors::DarkGrey, Align::Center));
    card.AddChild(ui::Input("inputPassword", "Password", true));
    Node& row = card.AddChild(ui::Row("rowButtons"));
    row.AddChild(ui::MakeButton("buttonClose", "Cancel", Colors::Grey));
    row.AddChild(ui::MakeButton("buttonConfirm", "Delete"));
    root->AddComponent<BannerController>();
    root->AddComponent<DeleteAccountBanner>();
    return root;
}

void DeleteAccountBanner::SetParent(ProfileCanvas& page) {
    parent = &page;
    parentId_ = page.id();
}

void DeleteAccountBanner::Start() {
    controller_ = Controller::Find(engine());
    banner_ = node().GetComponent<BannerController>();
    if (Node* n = node().Find("inputPassword")) inputPassword = n->As<InputField>();
    if (Node* n = node().Find("buttonConfirm"))
        if (auto* b = n->As<Button>()) b->onClick.AddListener([this] { Confirm(); });
    if (Node* n = node().Find("buttonClose"))
        if (auto* b = n->As<Button>())
            b->onClick.AddListener([this] {
                if (banner_) banner_->OnClose();
            });
}

void DeleteAccountBanner::Confirm() {
    password = inputPassword ? inputPassword->text : "";
    if (utf16::Length(password) > 3) {
        if (parent && engine().IsAlive(parentId_)) {
            parent->password = password;
            parent->SendDeletionRequest();
        }
    } else if (controller_) {
        controller_->DisplayMessage("Oops!", "That password seems to be incorrect");
    }
    if (banner_) banner_->OnClose();
}
