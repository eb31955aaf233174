/*
 * Shows one transaction in a row that the dashboard reuses from page to page. Define stores a copy
 * of the record, writes the texts and calls SetProviderIcon. The copy is kept because the page
 * calls SetProviderIcon again on its own when a logo has been downloaded. The sprite pointers
 * belong to the page, which sets them before it fills any row.
 */
#include "admin/AdminTransaction.h"

#include "admin/ProviderPlaceholder.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/time/Culture.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

std::unique_ptr<Node> AdminTransaction::Template() {
    auto row =
        ui::Panel("objectTransactions", Style{.padding = 12, .spacing = 2, .background = kRowFill, .rounding = 12});
    Node& line = row->AddChild(ui::Row("rowTransaction", 12));
    Node& icon = line.AddChild(ui::MakePicture("iconProvider", 40, 40, Colors::White));
    icon.style.width = 40;
    icon.As<Picture>()->image = ProviderPlaceholder();
    Node& texts = line.AddChild(ui::Panel("panelTexts", Style{.spacing = 2}));
    texts.AddChild(ui::Text("textPayout", "", 16, kPayoutColor, Align::Start, true));
    texts.AddChild(ui::Text("textDate", "", 14, kDateColor));
    row->AddComponent<AdminTransaction>();
    return row;
}

void AdminTransaction::Awake() {
    textPayout = ui::Bind<Label>(node(), "textPayout");
    textDate = ui::Bind<Label>(node(), "textDate");
    iconProvider = ui::Bind<Picture>(node(), "iconProvider");
}

void AdminTransaction::Define(const Transaction& _transaction) {
    // Stored first, because SetProviderIcon reads the member and not the argument.
    transaction = _transaction;
    if (textPayout) {
        // The sign is kept in the text, so a deduction of 250 reads "Payout: -250 Coins".
        textPayout->text = "Payout: " + std::to_string(_transaction.payout) + " Coins";
        // A reused row that showed a deduction gets its normal colour back.
        textPayout->color = _transaction.payout < 0 ? kDeductionColor : kPayoutColor;
    }
    if (textDate) textDate->text = UnixToDate(_transaction.date);
    SetProviderIcon();
}

void AdminTransaction::SetProviderIcon() {
    // A row that was never filled has no record yet, and so no provider to look up.
    if (!transaction || !iconProvider) return;
    const std::string& provider = transaction->provider;
    Picture* sprite = nullptr;
    // The comparison is exact, including case: "adgem" would match none of these names. The
    // spellings are those of the transaction records and differ from the node and file names of
    // the pictures.
    if (provider == "AdGateMedia")
        sprite = spriteAdgatemedia;
    else if (provider == "AdGem")
        sprite = spriteAdgem;
    else if (provider == "OfferToro")
        sprite = spriteOffertoro;
    else if (provider == "Pollfish")
        sprite = spritePollfish;
    else if (provider == "AyeTStudios")
        sprite = spriteAyet;
    // Any other provider keeps whatever the row showed before.
    if (sprite) iconProvider->image = sprite->image;
}

std::string AdminTransaction::UnixToDate(std::int64_t unix) const {
    return engine().platform().culture.DateTime(unix);
}
