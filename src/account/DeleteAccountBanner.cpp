/*
 * Builds the popup that asks for the password and passes it to the profile page, which does the
 * sending. The page must be given through SetParent after the popup is created, since Confirm
 * reaches it only through that weak reference. Pressing either button closes the popup, and the
 * backend's answer is handled by the page.
 */
#include "account/DeleteAccountBanner.h"

#include "core/BannerController.h"
#include "core/Controller.h"
#include "core/PopupFrame.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/text/Utf16.h"
#include "platform/ui/Bind.h"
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
    row.AddChild(ui::OutlinedButton("buttonClose", "Cancel"));
    row.AddChild(ui::DestructiveButton("buttonConfirm", "Delete")).As<Button>()->primary = true;
    root->AddComponent<BannerController>();
    root->AddComponent<DeleteAccountBanner>();
    return root;
}

void DeleteAccountBanner::SetParent(ProfileCanvas& page) {
    parent = Weak<ProfileCanvas>(page);
}

void DeleteAccountBanner::Awake() {
    controller_ = Controller::Find(engine());
    banner_ = node().GetComponent<BannerController>();
    Node& root = node();
    inputPassword = ui::Bind<InputField>(root, "inputPassword");
    ui::OnClick(root, "buttonConfirm", [this] { Confirm(); });
    ui::OnClick(root, "buttonClose", [this] {
        if (banner_) banner_->OnClose();
    });
}

// The popup closes on every path, so a refused password means opening it again.
void DeleteAccountBanner::Confirm() {
    password = inputPassword ? inputPassword->text : "";
    // Three characters are refused here without a request; four are enough to let the backend
    // decide.
    if (utf16::Length(password) > 3) {
        // If the page is already gone, nothing is sent and no message appears.
        if (ProfileCanvas* page = parent.get()) {
            // Must be set before each request, because SendDeletionRequest overwrites it with the
            // hash.
            page->password = password;
            page->SendDeletionRequest();
        }
    } else if (controller_) {
        controller_->DisplayMessage("Oops!", "That password seems to be incorrect");
    }
    if (banner_) banner_->OnClose();
}
