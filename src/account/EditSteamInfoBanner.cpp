/*
 * Edits the two Steam links within the flow of DetailsEditor. The state and the request hold them
 * in Base64, and only the inputs show them readable. Refresh decodes, ToSentForm encodes, and
 * Store then keeps the encoded text, so the state has one form whichever way it was filled.
 */
#include "account/EditSteamInfoBanner.h"

#include "core/Controller.h"
#include "net/Intents.h"
#include "net/NETREK.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"

std::unique_ptr<Node> EditSteamInfoBanner::Template() {
    auto root = MakeFrame("EditSteamInfoBanner", "Steam info");
    AddField(*root, "Steam profile URL", "inputSteamProfileURL", "https://steamcommunity.com/id/...");
    AddField(*root, "Steam trade URL", "inputSteamTradeURL", "https://steamcommunity.com/tradeoffer/new/...");
    AddButtons(*root);
    root->AddComponent<EditSteamInfoBanner>();
    return root;
}

void EditSteamInfoBanner::Awake() {
    DetailsEditor::Awake();
    inputSteamProfileURL = ui::Bind<InputField>(node(), "inputSteamProfileURL");
    inputSteamTradeURL = ui::Bind<InputField>(node(), "inputSteamTradeURL");
}

// A link that cannot be decoded shows as empty, and applying the popup then replaces the stored
// one with whatever the input holds.
void EditSteamInfoBanner::Refresh() {
    if (!controller_) return;
    if (inputSteamProfileURL) inputSteamProfileURL->text = Decoded(controller_->steamProfileUrl);
    if (inputSteamTradeURL) inputSteamTradeURL->text = Decoded(controller_->steamTradeUrl);
}

void EditSteamInfoBanner::ReadInputs() {
    steamProfileUrl = inputSteamProfileURL ? inputSteamProfileURL->text : "";
    steamTradeUrl = inputSteamTradeURL ? inputSteamTradeURL->text : "";
}

// Encodes the members in place, so it may run only once after each ReadInputs: "abc" gives "YWJj",
// and a second pass would encode that again.
void EditSteamInfoBanner::ToSentForm() {
    steamProfileUrl = SV->Base64Encode(steamProfileUrl);
    steamTradeUrl = SV->Base64Encode(steamTradeUrl);
}

void EditSteamInfoBanner::Send() {
    Intents::Send(*netrek, Url(), Intents::Id::UpdateProfileSteam,
                  Intents::UpdateProfileSteam(*SV, controller_->token, steamProfileUrl, steamTradeUrl));
}

// Copies both links without encoding them, because ToSentForm has already done so.
void EditSteamInfoBanner::Store(Controller& controller) {
    controller.steamProfileUrl = steamProfileUrl;
    controller.steamTradeUrl = steamTradeUrl;
}
