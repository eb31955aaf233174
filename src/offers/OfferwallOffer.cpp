/*
 * Builds an offer card and fills it from a record. Awake looks up the texts and the icon by the
 * node names that Template gives them, so the two must agree. Define keeps a copy of the record,
 * and the click, the link and SetImage work on that copy; until the first Define a click and the
 * link do nothing. A label or picture that was not found is skipped.
 */
#include "offers/OfferwallOffer.h"

#include <string>

#include "core/Controller.h"
#include "offers/OfferCoins.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

std::unique_ptr<Node> OfferwallOffer::Template() {
    // The whole card is a button, so the icon and the texts all open the offer.
    auto card = std::make_unique<Node>("objectOffers");
    card->SetWidget<Button>().tint = Colors::White;
    card->style.row = true;
    card->style.rounding = 12;
    card->style.padding = 12;
    card->style.spacing = 12;
    card->AddChild(ui::MakePicture("imageIcon", 56, 56, Colors::White));
    Node& texts = card->AddChild(ui::Panel("panelTexts", Style{.spacing = 4}));
    texts.AddChild(ui::Text("textAnchor", "", 16, Colors::Text, Align::Start, true));
    texts.AddChild(ui::Text("textReward", "", 14, Colors::Primary, Align::Start, true));
    card->AddComponent<OfferwallOffer>();
    return card;
}

void OfferwallOffer::Awake() {
    Node& card = node();
    textReward = ui::Bind<Label>(card, "textReward");
    textAnchor = ui::Bind<Label>(card, "textAnchor");
    imageIcon = ui::Bind<Picture>(card, "imageIcon");
    // Held beside the Picture because hiding and showing go through the node's visible flag, while
    // tint and image belong to the Picture.
    iconNode_ = ui::Bind<Node>(card, "imageIcon");
    // The icon shows pictures as they are, untinted.
    if (imageIcon) imageIcon->tint = Colors::White;
    if (auto* button = card.As<Button>()) button->onClick.AddListener([this] { OnClick(); });
}

void OfferwallOffer::Define(const OfferClass::Offer& record) {
    controller_ = Controller::Find(engine());
    offer = record;
    const std::int32_t coinBuyValue = controller_ ? controller_->coinBuyValue : 0;
    if (auto line = offercoins::RewardLine(record.reward, coinBuyValue)) {
        if (textReward) textReward->text = std::move(*line);
    } else {
        // A feed that sends something else than a number for a reward must
        // not take the page down: the card shows no amount instead.
        if (textReward) textReward->text.clear();
        engine().platform().log.Debug("OfferwallOffer: the reward of offer " + record.id + " is not a number");
    }
    if (textAnchor) textAnchor->text = record.title;
}

void OfferwallOffer::SetImage(std::shared_ptr<const Image> picture) {
    // The record takes its copy first, because the next line moves the pointer away; in the other
    // order the record would be handed a null picture.
    if (offer) offer->sprite.Set(picture);
    if (imageIcon) imageIcon->image = std::move(picture);
}

void OfferwallOffer::UnsetImage() {
    // Clears only what the card shows; a picture stored in the record stays there.
    if (imageIcon) imageIcon->image = nullptr;
}

void OfferwallOffer::EnableImage() {
    if (iconNode_) iconNode_->visible = true;
}

void OfferwallOffer::OnClick() {
    if (!offer) return;
    // A lookup that gave null in Define is tried again here.
    if (!controller_) controller_ = Controller::Find(engine());
    if (controller_) controller_->DisplayOfferInfo(*offer);
}

void OfferwallOffer::OpenURL() {
    if (offer) engine().platform().device.OpenUrl(offer->clickUrl);
}
