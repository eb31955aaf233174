/*
 * Edits the Bitcoin address within the flow of DetailsEditor. The address is kept as plain text
 * throughout: Refresh shows the state's value, and the same characters that pass the check are
 * sent and later stored.
 */
#include "account/EditBitcoinInfoBanner.h"

#include "core/Controller.h"
#include "net/Intents.h"
#include "net/NETREK.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"

namespace {

constexpr std::string_view kAddressCharacters = "qwertzuiopasdfghjklyxcvbnmQWERTZUIOPASDFGHJKLYXCVBNM0123456789";

}  // namespace

std::unique_ptr<Node> EditBitcoinInfoBanner::Template() {
    auto root = MakeFrame("EditBitcoinInfoBanner", "Bitcoin info");
    AddField(*root, "Bitcoin address", "inputBitcoinAddress", "Bitcoin address");
    AddButtons(*root);
    root->AddComponent<EditBitcoinInfoBanner>();
    return root;
}

void EditBitcoinInfoBanner::Awake() {
    DetailsEditor::Awake();
    inputBitcoinAddress = ui::Bind<InputField>(node(), "inputBitcoinAddress");
}

void EditBitcoinInfoBanner::Refresh() {
    if (controller_ && inputBitcoinAddress) inputBitcoinAddress->text = controller_->bitcoinAddress;
}

void EditBitcoinInfoBanner::ReadInputs() {
    bitcoinAddress = inputBitcoinAddress ? inputBitcoinAddress->text : "";
}

// The length limits are 20 and 70, and only unaccented letters and digits may appear. An address
// pasted with a "bitcoin:" prefix fails because of the colon, and one with a space inside fails
// too.
bool EditBitcoinInfoBanner::ValidateInfo() {
    return SV->VValid(bitcoinAddress, 20, 70, kAddressCharacters, "");
}

void EditBitcoinInfoBanner::Send() {
    Intents::Send(*netrek, Url(), Intents::Id::UpdateProfileBitcoin,
                  Intents::UpdateProfileBitcoin(*SV, controller_->token, bitcoinAddress));
}

void EditBitcoinInfoBanner::Store(Controller& controller) {
    controller.bitcoinAddress = bitcoinAddress;
}
