/*
 * Shows one started offer as a pressable card. Template builds the node tree and Awake finds its
 * parts by the same names, so a name changed in one must be changed in the other. Define then
 * fills the card and keeps a copy of the record, which later receives the picture and is what a
 * press hands to the page's popup.
 */
#include "offers/OfferwallMyOffer.h"

#include "core/Controller.h"
#include "offers/MyOffersCanvas.h"
#include "offers/OfferCoins.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

std::unique_ptr<Node> OfferwallMyOffer::Template() {
    // The card is a button so that the whole of it can be pressed; the icon
    // sits beside the texts.
    auto card = std::make_unique<Node>("objectOffers");
    card->SetWidget<Button>().tint = Colors::White;
    card->style.rounding = 12;
    card->style.padding = 12;
    card->style.spacing = 4;
    Node& row = card->AddChild(ui::Row("rowOffer", 12));
    Node& icon = row.AddChild(ui::MakePicture("imageIcon", 56, 56, Colors::White));
    icon.style.width = 56;
    Node& texts = row.AddChild(ui::Panel("panelTexts", Style{.spacing = 2}));
    texts.AddChild(ui::Text("textAnchor", "", 16, Colors::Text, Align::Start, true));
    texts.AddChild(ui::Text("textReward", "", 14, Colors::Primary, Align::Start, true));
    texts.AddChild(ui::Text("textStatus", "", 14, Colors::Muted));
    card->AddComponent<OfferwallMyOffer>();
    return card;
}

void OfferwallMyOffer::Awake() {
    controller_ = Controller::Find(engine());
    Node& card = node();
    textStatus = ui::Bind<Label>(card, "textStatus");
    textReward = ui::Bind<Label>(card, "textReward");
    textAnchor = ui::Bind<Label>(card, "textAnchor");
    imageIcon = ui::Bind<Picture>(card, "imageIcon");
    // No tint: the picture shows as it is.
    if (imageIcon) imageIcon->tint = Colors::White;
    if (auto* button = card.As<Button>()) button->onClick.AddListener([this] { OnClick(); });
}

void OfferwallMyOffer::Define(const OfferClass::Offer& record) {
    // Copied because a press or a finished picture comes later, when the caller's record may be
    // gone.
    offer = record;
    if (textReward) {
        // Without a controller the coin value passed on is 0.
        const std::int32_t coinBuyValue = controller_ ? controller_->coinBuyValue : 0;
        if (auto line = offercoins::RewardLine(record.reward, coinBuyValue)) {
            textReward->text = std::move(*line);
        } else {
            // Cards are reused, so an unreadable reward must clear the line or the previous
            // offer's reward would stay beside the new title.
            textReward->text.clear();
            engine().platform().log.Debug("Offer " + record.id + ": the reward \"" + record.reward +
                                          "\" is not a number of coins");
        }
    }
    if (textAnchor) textAnchor->text = record.title;
    if (!textStatus) return;
    // Any other status keeps what the reused slot showed before.
    if (record.status == "0") {
        textStatus->text = kNotCompleted;
        textStatus->color = kNotCompletedColor;
    } else if (record.status == "1") {
        textStatus->text = kCompleted;
        textStatus->color = kCompletedColor;
    } else if (record.status == "2") {
        textStatus->text = kRevoked;
    }
}

void OfferwallMyOffer::SetImage(std::shared_ptr<const Image> picture) {
    // The record gets its share of the picture first, because the next line moves the pointer
    // away; in the reverse order the record would store null.
    if (offer) offer->sprite.Set(picture);
    if (imageIcon) imageIcon->image = std::move(picture);
}

void OfferwallMyOffer::UnsetImage() {
    // Clears only what is drawn; the picture stored in the record stays.
    if (imageIcon) imageIcon->image.reset();
}

void OfferwallMyOffer::OnClick() {
    // A card that was pressed before Define has no record to show.
    if (!offer) return;
    // The page is held weakly, so it is fetched at each press, and nothing happens when there is
    // none.
    if (MyOffersCanvas* page = myOffersCanvas.get()) page->DisplayOfferInfo(*offer);
}
