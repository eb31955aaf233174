#include "rewards/RateUsBanner.h"

#include "core/BannerController.h"
#include "core/PopupFrame.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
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
        Node& star = row.AddChild(ui::MakeButton("stars", "\u2605", Colors::Clear, {0.78f, 0.78f, 0.80f, 1}));
        if (Label* glyph = ui::ButtonLabel(star)) glyph->fontSize = 32;
    }
    card.AddChild(ui::Text("textRatings", "", 20, Colors::Text, Align::Center, true));
    card.AddChild(ui::MakeButton("buttonRate", "Rate"));
    card.AddChild(ui::LinkButton("buttonClose", "Not now"));
    root->AddComponent<BannerController>();
    root->AddComponent<RateUsBanner>().describeBanner = &RateUsDescribeBanner::Template;
    return root;
}

void RateUsBanner::Start() {
    banner_ = node().GetComponent<BannerController>();
    stars.clear();
    const std::vector<Node*> starNodes = node().FindAll("stars");
    for (int i = 0; i < static_cast<int>(starNodes.size()); ++i) {
        stars.push_back(ui::ButtonLabel(*starNodes[i]));
        if (auto* b = starNodes[i]->As<Button>()) b->onClick.AddListener([this, i] { StarSelected(i); });
    }
    if (Node* n = node().Find("textRatings")) textRatings = n->As<Label>();
    if (Node* n = node().Find("buttonRate")) {
        buttonRate_ = n->As<Button>();
        if (buttonRate_) buttonRate_->onClick.AddListener([this] { Rate(); });
    }
    if (Node* n = node().Find("buttonClose"))
        if (auto* b = n->As<Button>())
            b->onClick.AddListener([this] {
                if (banner_) banner_->FadeOut();
            });
}

void RateUsBanner::StarSelected(int index) {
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
    if (rating >= 1 && rating <= 3) {
        if (describeBanner) engine().Instantiate(describeBanner(), Layer::Popup);
    } else if (rating >= 4) {
        Platform& platform = engine().platform();
        platform.device.OpenUrl(platform.settings.links.store_listing);
    }
    if (banner_) banner_->FadeOut();
}
