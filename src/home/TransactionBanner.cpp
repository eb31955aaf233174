/*
 * Shows one transaction as a pressable card and opens a popup for it. Template supplies the
 * popup's template and the spending colour, Awake binds the labels, Define stores a record and
 * writes its texts, and a press hands the stored record to the new popup. Awake must run before
 * Define, which uses SV without a check.
 */
#include "home/TransactionBanner.h"

#include <string>

#include "home/TransactionInfoBanner.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

namespace {

constexpr Color kDeficit{0.78f, 0.24f, 0.24f, 1};  // a muted red

}  // namespace

std::unique_ptr<Node> TransactionBanner::Template() {
    // The card is a button so that the whole of it can be pressed; its first
    // child, the title, is its label.
    auto card = std::make_unique<Node>("objectTransaction");
    card->SetWidget<Button>().tint = Colors::White;
    card->style.rounding = 12;
    card->style.padding = 12;
    card->style.spacing = 4;
    card->AddChild(ui::Text("textTitle", "", 16, Colors::Text, Align::Start, true));
    Node& details = card->AddChild(ui::Row("rowDetails"));
    Node& when = details.AddChild(ui::Panel("panelWhen", Style{.spacing = 2}));
    when.AddChild(ui::Text("textDate", "", 14, Colors::Muted));
    when.AddChild(ui::Text("textTime", "", 14, Colors::Muted));
    details.AddChild(ui::Text("textCoins", "", 16, Colors::Primary, Align::End, true));
    card->AddComponent<TransactionBanner>(&TransactionInfoBanner::Template, kDeficit);
    return card;
}

void TransactionBanner::Awake() {
    SV.emplace(StringValidator::For(engine().platform()));
    Node& card = node();
    textTitle = ui::Bind<Label>(card, "textTitle");
    textDate = ui::Bind<Label>(card, "textDate");
    textTime = ui::Bind<Label>(card, "textTime");
    textCoins = ui::Bind<Label>(card, "textCoins");
    // Read before Define can recolour the label, so it is the colour that later records return to.
    if (textCoins) colorCoins_ = textCoins->color;
    if (auto* button = card.As<Button>()) button->onClick.AddListener([this] { OnClick(); });
}

// A record without a name and with provider "X" is titled "Completed X Offer".
std::string TransactionBanner::TitleOf(const OfferClass::Transaction& t) {
    return t.name.empty() ? "Completed " + t.provider + " Offer" : t.name;
}

void TransactionBanner::Define(const OfferClass::Transaction& t) {
    // Kept as a copy, so a later press does not depend on the caller's list, where a merge shifts
    // records.
    transaction = t;
    if (textTitle) textTitle->text = TitleOf(t);
    if (textDate) textDate->text = SV->UnixToDate(t.date);
    if (textTime) textTime->text = SV->UnixToTime(t.date);
    if (textCoins) {
        // A payout of -50 reads "-50 Coins" in the spending colour; 0 counts as normal.
        textCoins->text = std::to_string(t.payout) + " Coins";
        // A card that showed a spending and is filled again with a reward
        // goes back to the normal colour.
        textCoins->color = t.payout < 0 ? colorDeficit : colorCoins_;
    }
}

void TransactionBanner::OnClick() {
    if (!popup) return;
    Node& opened = engine().Instantiate(popup(), Layer::Popup);
    if (auto* info = opened.GetComponent<TransactionInfoBanner>()) info->Define(transaction);
}
