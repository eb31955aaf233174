/*
 * Shows one giveaway in a popup and carries out the entry. The record given to Template waits in
 * the component until Awake has bound the controls, then Define fills them and prepares the
 * history entry. Purchase sends the request and Update polls for the answer, acting on its code.
 * The balance, the entered giveaways and the history belong to the controller and change only
 * after the backend has answered.
 */
#include "store/GiveawayInfoBanner.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/BannerController.h"
#include "core/Controller.h"
#include "core/PopupFrame.h"
#include "net/Intents.h"
#include "net/NETREK.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"
#include "store/GiveawayNoImageIcon.h"

namespace {

// The length in bytes and in UTF-16 units of the UTF-8 sequence starting at
// `text[i]`. A byte that starts no valid sequence counts as one unit of its
// own, so broken text is cut somewhere rather than not at all.
std::pair<std::size_t, std::size_t> NextCharacter(std::string_view text, std::size_t i) {
    // The lead byte tells the length: 0x41 is one byte, 0xC3 starts two, 0xE2 three and 0xF0 four.
    // A stray continuation byte such as 0x80 stays at one.
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t bytes = 1;
    if (lead >= 0xF0 && lead < 0xF8)
        bytes = 4;
    else if (lead >= 0xE0)
        bytes = lead < 0xF0 ? 3 : 1;
    else if (lead >= 0xC0)
        bytes = 2;
    // A sequence cut off by the end of the text is treated as broken. This test comes before the
    // loop, which would otherwise read past the end.
    if (i + bytes > text.size()) return {1, 1};
    for (std::size_t k = 1; k < bytes; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return {1, 1};
    return {bytes, bytes == 4 ? 2 : 1};  // a character beyond the BMP is a surrogate pair
}

}  // namespace

std::unique_ptr<Node> GiveawayInfoBanner::Template(const StoreClass::Giveaway& record) {
    auto root = PopupFrame::Make("GiveawayInfoBanner");
    Node& card = PopupFrame::Card(*root);
    Node& picture = card.AddChild(ui::MakePicture("icon", 96, 96, Colors::White));
    picture.style.align = Align::Center;
    card.AddChild(ui::Title("textTitle", ""));
    card.AddChild(ui::Text("textPrice", "", 18, Colors::Primary, Align::Center, true));
    card.AddChild(ui::Text("textParticipants", "", 16, Colors::DarkGrey, Align::Center));
    card.AddChild(ui::Text("textChances", "", 16, Colors::DarkGrey, Align::Center));
    card.AddChild(ui::Text("textEnds", "", 16, Colors::Muted, Align::Center));
    // Unusable until the popup knows the balance covers the fee.
    Node& action = card.AddChild("buttonAction");
    Button& actionButton = action.SetWidget<Button>();
    actionButton.tint = Colors::Primary;
    actionButton.primary = true;
    actionButton.usable = false;
    action.style.rounding = 10;
    action.AddChild(ui::Text("textButtonAction", "Enter", 16, Colors::OnPrimary, Align::Center, true));
    card.AddChild(ui::OutlinedButton("buttonClose", "Close"));
    root->AddComponent<BannerController>();
    root->AddComponent<NETREK>();
    // Added after the banner controller and NETREK, since Awake looks both of them up on this
    // node.
    root->AddComponent<GiveawayInfoBanner>(record);
    return root;
}

// The new entrant is counted in as well: 0 participants give 100%, 3 give 25% and 199 give 0.5%.
// The added one also keeps the divisor from being zero for an empty giveaway.
float GiveawayInfoBanner::WinChance(std::int32_t participants) {
    // Widened first: the backend's count may be the largest int.
    return 100.0f / static_cast<float>(static_cast<std::int64_t>(participants) + 1);
}

std::string GiveawayInfoBanner::TransactionName(std::string_view name) {
    // Two counts run side by side: units measures against the limit, end is the byte position for
    // the cut. "Gift card for winter sale" becomes "GWY: Gift card for winter...", and a short
    // name gets the dots too, so "Mug" becomes "GWY: Mug...".
    std::size_t units = 0, end = 0;
    while (end < name.size()) {
        auto [bytes, width] = NextCharacter(name, end);
        // A character that would overshoot is left out whole: after 19 units, an emoji of 2 would
        // make 21, so the name ends at 19.
        if (units + width > kNameUnits) break;
        units += width;
        end += bytes;
    }
    return "GWY: " + std::string(name.substr(0, end)) + "...";
}

void GiveawayInfoBanner::Awake() {
    controller_ = Controller::Find(engine());
    banner_ = node().GetComponent<BannerController>();
    netrek = node().GetComponent<NETREK>();
    // Has to exist before the pending record is defined below, because Define uses it for the
    // closing date and the transaction id.
    SV.emplace(StringValidator::For(engine().platform()));
    Node& root = node();
    textTitle = ui::Bind<Label>(root, "textTitle");
    textPrice = ui::Bind<Label>(root, "textPrice");
    textParticipants = ui::Bind<Label>(root, "textParticipants");
    textChances = ui::Bind<Label>(root, "textChances");
    textEnds = ui::Bind<Label>(root, "textEnds");
    icon = ui::Bind<Picture>(root, "icon");
    buttonAction = ui::Bind<Node>(root, "buttonAction");
    textButtonAction = ui::Bind<Label>(root, "textButtonAction");
    ui::OnClick(root, "buttonAction", [this] { Purchase(); });
    ui::OnClick(root, "buttonClose", [this] {
        if (banner_) banner_->FadeOut();
    });
    if (pending_) {
        Define(*pending_);
        pending_.reset();
    }
}

void GiveawayInfoBanner::Define(const StoreClass::Giveaway& record) {
    // The popup keeps its own record, which the purchase and the handling of the answer read
    // later. The list on the page may change in the meantime.
    giveaway = record;
    if (textTitle) textTitle->text = record.name;
    if (textPrice) textPrice->text = fmt::format("Entry fee: {} Coins", record.entryFee);
    if (textParticipants) textParticipants->text = fmt::format("Participants: {}", record.participants);
    if (textChances) textChances->text = fmt::format("Win chance: {:.2f}%", WinChance(record.participants));
    if (textEnds) textEnds->text = "Closes " + (SV ? SV->UnixToShortDate(record.ends) : std::string());

    transaction = {};
    transaction.name = TransactionName(record.name);
    transaction.provider = "Quillmark";
    // The id depends on the giveaway's code alone, so the same giveaway yields the same id each
    // time. Of a 40-digit hex digest, this keeps the last 24 digits.
    transaction.transactionId = SV ? SV->SHA1(record.code).substr(16, 24) : std::string();
    transaction.offerId = record.code;
    // Negative because the history records a spending: a fee of 50 is stored as -50.
    transaction.payout = -record.entryFee;
    transaction.status = "1";
    // The date is stamped when the backend confirms the entry.
    DefineIcon();
    DefineActionButton();
}

void GiveawayInfoBanner::DefineIcon() {
    if (icon) icon->image = giveaway.spriteIcon.Get() ? giveaway.spriteIcon.Get() : GiveawayNoImageIcon();
}

void GiveawayInfoBanner::DefineActionButton() {
    if (!controller_ || !buttonAction) return;
    const Controller& c = *controller_;
    // Matched by code against the controller's list, which is also where a confirmed entry is
    // added.
    const bool entered = std::ranges::find(c.participatingGiveaways, giveaway.code) != c.participatingGiveaways.end();
    const bool affordable = c.coins >= giveaway.entryFee;
    auto* button = buttonAction->As<Button>();
    // Short of the fee the button keeps the template's state: unusable.
    if (button && affordable) button->usable = !entered;
    if (textButtonAction) textButtonAction->text = entered ? "Already entered" : "Enter";
}

void GiveawayInfoBanner::Purchase() {
    if (!netrek || !controller_) return;
    // Disabled before the request goes out, so a second tap while waiting does not send a second
    // entry.
    ui::SetButton(buttonAction, false, "Please wait...");
    const Controller& c = *controller_;
    // The request names the user and the giveaway but not the fee; the local balance is reduced in
    // Entered, after the confirmation.
    Intents::Send(*netrek, Intents::EndpointUrl(engine().platform().settings), Intents::Id::EnterGiveaway,
                  Intents::EnterGiveaway(*SV, c.userId, giveaway.id, c.token));
}

void GiveawayInfoBanner::Update() {
    // The card may still be downloading the picture when the popup opens.
    if (icon && giveaway.spriteIcon.Get() && icon->image != giveaway.spriteIcon.Get())
        icon->image = giveaway.spriteIcon.Get();

    if (!netrek || !controller_) return;
    auto got = netrek->Take();
    if (!got) return;
    Controller& c = *controller_;
    const std::string& code = got->record.code;
    if (code == "giveawayEntered") {
        Entered();
    } else if (code == "giveawayAlreadyEntered") {
        // The backend knows of an entry that this device did not. It is remembered and saved here
        // without taking a fee or adding to the history.
        c.DisplayMessage("Oops!", "You are already participating in this giveaway.");
        c.participatingGiveaways.push_back(giveaway.code);
        c.SaveGiveaways();
        Close();
    } else if (code == "insufficientFunds") {
        c.DisplayMessage("Oops!", "Insufficient funds.");
        Close();
    } else {
        c.DisplayMessage("Error", "Unknown error. Restart the app. " + got->text);
    }
}

void GiveawayInfoBanner::Entered() {
    Controller& c = *controller_;
    c.coins -= giveaway.entryFee;
    auto& list = c.giveawayListings;
    // A negative index becomes a huge value in this cast, so the sign is tested on the original
    // before the position is used.
    const auto at = static_cast<std::size_t>(giveaway.index);
    // The cached list may have been fetched anew while the popup was open.
    if (giveaway.index >= 0 && at < list.size() && list[at].code == giveaway.code) list[at].participants += 1;
    c.participatingGiveaways.push_back(giveaway.code);
    c.SaveGiveaways();
    // Define prepared the rest of the transaction when the popup opened; the date must be set
    // before the entry is added and saved.
    transaction.date = c.GetUnix();
    c.AddTransaction(transaction);
    c.SaveTransactions();
    c.Save();
    c.DisplayMessage("Hooray!", "Giveaway entered. We wish you the best of luck!");
    c.SwitchPage("viewGiveaways");
    // Comes last because closing may destroy this node and the component with it.
    Close();
}

// The banner controller handles closing when there is one; without it the node is destroyed
// directly.
void GiveawayInfoBanner::Close() {
    if (banner_)
        banner_->OnClose();
    else
        engine().Destroy(node());
}
