/*
 * Builds the transaction popup as a node tree and fills it from one record. Template() adds a
 * caption and an empty value label for each table entry, Awake() finds those labels again by node
 * name, and Define() writes the record into them. The names in the table and in Awake() must
 * therefore stay the same, and Awake() has to run before Define(), which uses the validator
 * created there.
 */
#include "home/TransactionInfoBanner.h"

#include <array>
#include <string>

#include "core/BannerController.h"
#include "core/PopupFrame.h"
#include "home/TransactionBanner.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

namespace {

struct Field {
    // Must begin with the four letters "text". Template() skips them to name the row and its
    // caption, so "textName" gives "rowName" and "captionName".
    const char* node;
    const char* caption;
};

constexpr std::array kFields{
    Field{"textName", "Name"},        Field{"textID", "Transaction ID"}, Field{"textProvider", "Provider"},
    Field{"textOfferID", "Offer ID"}, Field{"textAmount", "Amount"},     Field{"textStatus", "Status"},
    Field{"textDate", "Date"},
};

}  // namespace

std::unique_ptr<Node> TransactionInfoBanner::Template() {
    auto root = PopupFrame::Make("TransactionInfoBanner");
    Node& card = PopupFrame::Card(*root);
    card.AddChild(ui::Title("textTitle", "Transaction"));
    for (const Field& f : kFields) {
        Node& row = card.AddChild(ui::Panel(std::string("row") + (f.node + 4), Style{.spacing = 2}));
        row.AddChild(ui::Text(std::string("caption") + (f.node + 4), f.caption, 14, Colors::Muted));
        row.AddChild(ui::Text(f.node, "", 16, Colors::Text));
    }
    Node& close = card.AddChild(ui::MakeButton("buttonClose", "Close"));
    auto& banner = root->AddComponent<BannerController>();
    close.As<Button>()->onClick.AddListener([&banner] { banner.FadeOut(); });
    root->AddComponent<TransactionInfoBanner>();
    return root;
}

void TransactionInfoBanner::Awake() {
    // Define() dereferences this without a check of its own whenever the date label is bound.
    SV.emplace(StringValidator::For(engine().platform()));
    Node& root = node();
    textName = ui::Bind<Label>(root, "textName");
    textID = ui::Bind<Label>(root, "textID");
    textProvider = ui::Bind<Label>(root, "textProvider");
    textOfferID = ui::Bind<Label>(root, "textOfferID");
    textAmount = ui::Bind<Label>(root, "textAmount");
    textStatus = ui::Bind<Label>(root, "textStatus");
    textDate = ui::Bind<Label>(root, "textDate");
}

void TransactionInfoBanner::Define(const OfferClass::Transaction& t) {
    if (textName) textName->text = TransactionBanner::TitleOf(t);
    if (textID) textID->text = t.transactionId;
    if (textProvider) textProvider->text = t.provider;
    if (textOfferID) textOfferID->text = t.offerId;
    if (textAmount) textAmount->text = std::to_string(t.payout) + " Coins";
    // Only the exact text "0" reads as not conversed; another status, even an empty one, shows
    // success.
    if (textStatus) textStatus->text = t.status == "0" ? "Not conversed" : "Conversion successful";
    if (textDate) textDate->text = SV->UnixToDate(t.date);
}
