/*
 * Shows one giveaway as a tappable card and opens its popup through the giveaways page. Define
 * stores the record and fills the controls; GetListingInfo and GetIcon then work from that stored
 * record and do nothing before it exists. A picture requested through GetIcon is put on the card
 * by SetImage.
 */
#include "store/GiveawayListing.h"

#include <fmt/format.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"
#include "store/GiveawayNoImageIcon.h"
#include "store/ViewGiveawaysCanvas.h"

std::unique_ptr<Node> GiveawayListing::Template() {
    auto card = std::make_unique<Node>("objectListings");
    // The button sits on the card's root, so the picture and texts lie inside the tappable area.
    card->SetWidget<Button>().tint = Colors::White;
    card->style.row = true;
    card->style.rounding = 12;
    card->style.padding = 12;
    card->style.spacing = 12;
    card->AddChild(ui::MakePicture("icon", 64, 64, Colors::White));
    Node& texts = card->AddChild(ui::Panel("panelTexts", Style{.spacing = 4}));
    texts.AddChild(ui::Text("textTitle", "", 16, Colors::Text, Align::Start, true));
    texts.AddChild(ui::Text("textCost", "", 14, Colors::Primary, Align::Start, true));
    texts.AddChild(ui::Text("textParticipants", "", 14, Colors::DarkGrey));
    card->AddComponent<GiveawayListing>();
    return card;
}

void GiveawayListing::Awake() {
    Node& card = node();
    textTitle = ui::Bind<Label>(card, "textTitle");
    textCost = ui::Bind<Label>(card, "textCost");
    textParticipants = ui::Bind<Label>(card, "textParticipants");
    icon = ui::Bind<Picture>(card, "icon");
    button_ = card.As<Button>();
    if (button_) button_->onClick.AddListener([this] { GetListingInfo(); });
}

void GiveawayListing::Define(const StoreClass::Giveaway& record) {
    giveaway = record;
    if (textTitle) textTitle->text = record.name;
    if (textCost) {
        textCost->text = fmt::format("Entry fee: {} Coins", record.entryFee);
        // The accent fails contrast on the grey of an unusable card.
        textCost->color = record.status != 0 ? Colors::Primary : Colors::DarkGrey;
    }
    if (textParticipants) {
        textParticipants->text = fmt::format("Participants: {}", record.participants);
        // The secondary-text token rather than a fixed grey, so the label
        // keeps its contrast in the dark theme too.
        textParticipants->color = Colors::DarkGrey;
    }
    // A reused card may have shown an ended giveaway before.
    if (button_) button_->usable = record.status != 0;
    // Runs after the normal texts are written and overwrites them: an ended giveaway shows its
    // winner in place of the fee and the number of participants.
    if (record.status == 0) {
        if (textCost) textCost->text = "Giveaway ended";
        if (textParticipants) textParticipants->text = "Winner: " + record.winner;
    }
    if (icon) icon->image = record.spriteIcon.Get() ? record.spriteIcon.Get() : GiveawayNoImageIcon();
}

void GiveawayListing::GetListingInfo() {
    // A card without a record or with an ended giveaway opens nothing, even if this is called
    // other than by a tap.
    if (!giveaway || giveaway->status == 0) return;
    if (ViewGiveawaysCanvas* page = viewGiveawayCanvas.get()) page->CreateGiveawayInfoBanner(*giveaway);
}

void GiveawayListing::GetIcon() {
    if (!giveaway) return;
    // Uses the picture stored with the record, so a card defined again from a record that has one
    // does not download it twice.
    if (giveaway->spriteIcon.Get()) return;  // downloaded on an earlier visit
    if (ViewGiveawaysCanvas* page = viewGiveawayCanvas.get()) page->DownloadImage(giveaway->icon, slot);
}

void GiveawayListing::SetImage(std::shared_ptr<const Image> picture) {
    // The record takes its share of the picture first, since the move on the next line leaves the
    // parameter empty. Storing it there also lets later calls of GetIcon return early.
    if (giveaway) giveaway->spriteIcon.Set(picture);
    if (icon) icon->image = std::move(picture);
}
