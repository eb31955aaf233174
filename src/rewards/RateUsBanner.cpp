/*
 * Asks for a star rating and picks the next step from it. Tapping a star recolours the row, shows
 * the matching word and stores the rating; nothing opens until Rate is pressed. Rate then opens
 * the describe popup or the store listing and fades this one out.
 */
#include "rewards/RateUsBanner.h"

#include "core/BannerController.h"
#include "core/PopupFrame.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"
#include "rewards/RateUsDescribeBanner.h"

namespace {
constexpr int kStarCount = 5;
}

std::unique_ptr<Node> RateUsBanner::Template() {
    auto root = PopupFrame::Make("RateUsBanner");
    Node& card = PopupFrame::Card(*root);
    card.AddChild(ui::Title("textTitle", "Enjoying Quillmark?"));
    card.AddChild(ui::Text("textMessage", "Tell us how you like the app: tap a star, then Rate.", 16, Colors::DarkGrey,
                           Align::Center));
    Node& row = card.AddChild(ui::Row("panelStars", 4));
    for (int i = 0; i < kStarCount; ++i) {
        // The stars share one name so that Awake can bind them as a group. The glyph colour equals
        // unselectedColor, so an untouched star looks like a cleared one.
        Node& star = row.AddChild(ui::MakeButton("stars", "\u2605", Colors::Clear, {0.78f, 0.78f, 0.80f, 1}));
        if (Label* glyph = ui::ButtonLabel(star)) glyph->fontSize = 32;
    }
    card.AddChild(ui::Text("textRatings", "", 20, Colors::Text, Align::Center, true));
    card.AddChild(ui::MakeButton("buttonRate", "Rate"));
    card.AddChild(ui::LinkButton("buttonClose", "Not now"));
    root->AddComponent<BannerController>();
    // The template function is stored, not a built node, so the describe popup is created only
    // when a low rating needs it.
    root->AddComponent<RateUsBanner>().describeBanner = &RateUsDescribeBanner::Template;
    return root;
}

void RateUsBanner::Awake() {
    banner_ = node().GetComponent<BannerController>();
    // A star is a button whose label is its glyph.
    for (Node* star : ui::BindAll<Node>(node(), "stars")) {
        // The index is taken before the push, so it equals the star's place in the vector. A
        // missing label is still pushed as null, which keeps later indexes aligned.
        const int index = static_cast<int>(stars.size());
        stars.push_back(ui::ButtonLabel(*star));
        if (auto* button = star->As<Button>()) button->onClick.AddListener([this, index] { StarSelected(index); });
    }
    textRatings = ui::Bind<Label>(node(), "textRatings");
    buttonRate_ = ui::OnClick(node(), "buttonRate", [this] { Rate(); });
    ui::OnClick(node(), "buttonClose", [this] {
        if (banner_) banner_->FadeOut();
    });
}

void RateUsBanner::StarSelected(int index) {
    // The whole row is cleared before the chosen part is painted. Going from five stars to two
    // passes index 1: all turn grey, then stars 0 and 1 take the selected colour, and rating
    // becomes 2.
    SetStarColors(kStarCount - 1, unselectedColor);
    SetStarColors(index, selectedColor);
    SetRatingText(index);
    rating = index + 1;
}

void RateUsBanner::SetStarColors(int index, Color c) {
    for (int i = 0; i <= index && i < static_cast<int>(stars.size()); ++i)
        if (stars[i]) stars[i]->color = c;
}

void RateUsBanner::SetRatingText(int index) {
    if (textRatings && index >= 0 && index < static_cast<int>(ratings.size())) textRatings->text = ratings[index];
}

void RateUsBanner::Rate() {
    // One outcome per prompt: the button stays dead while the prompt fades.
    if (buttonRate_) {
        if (!buttonRate_->usable) return;
        buttonRate_->usable = false;
    }
    // A rating of 0, with no star tapped, matches neither branch and the popup just fades.
    if (rating >= 1 && rating <= 3) {
        if (describeBanner) engine().Instantiate(describeBanner(), Layer::Popup);
    } else if (rating >= 4) {
        Platform& platform = engine().platform();
        platform.device.OpenUrl(platform.settings.links.store_listing);
    }
    if (banner_) banner_->FadeOut();
}
