/*
 * Shows the history as a fixed pool of cards that are created once and then reused. Template()
 * builds the page with its cards and the empty notice hidden, Awake() finds the controller, the
 * cards and the notice, and Start() does the first Refresh(). Refresh() copies the controller's
 * current transactions into the cards and can be called again when they change.
 */
#include "home/TransactionsCavas.h"

#include "core/Controller.h"
#include "core/PageFrame.h"
#include "home/TransactionBanner.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

std::unique_ptr<Node> TransactionsCavas::Template() {
    auto root = PageFrame::Make("TransactionsCavas");
    Node& body = PageFrame::Body(*root);
    body.AddChild(ui::Title("textTitle", "History"));
    body.AddChild(ui::Text("textSubtitle", "Your coin transactions, newest first. Tap one for its details.", 16,
                           Colors::Muted, Align::Center));
    Node& empty = body.AddChild(ui::Card("objectNoTransactions"));
    empty.visible = false;
    empty.AddChild(ui::Text("textNoTransactions", "No transactions yet", 18, Colors::Text, Align::Center, true));
    empty.AddChild(ui::Text("textNoTransactionsInfo",
                            "Complete offers to earn coins. Everything you earn and spend will be listed here.", 16,
                            Colors::DarkGrey, Align::Center));
    Node& list = body.AddChild(ui::MakeVerticalLayout("panelTransactions", 0, 10));
    // The cards start hidden, so a slot stays out of sight until Refresh() has a transaction for
    // it.
    for (int k = 0; k < kSlots; ++k) list.AddChild(TransactionBanner::Template()).visible = false;
    root->AddComponent<TransactionsCavas>();
    return root;
}

void TransactionsCavas::Awake() {
    controller_ = Controller::Find(engine());
    objectTransaction = ui::BindAll<TransactionBanner>(node(), "objectTransaction");
    objectNoTransactions = ui::Bind<Node>(node(), "objectNoTransactions");
}

void TransactionsCavas::Start() {
    // Logged here and not in Refresh(), which returns quietly without a controller.
    if (!controller_) {
        engine().platform().log.Error("TransactionsCavas: no controller");
        return;
    }
    Refresh();
}

void TransactionsCavas::Refresh() {
    if (!controller_) return;
    const auto& transactions = controller_->transactions;
    // Card k shows transaction k. With 3 transactions cards 0 to 2 are filled and the rest hidden;
    // with 60, only the first 50 appear.
    for (std::size_t k = 0; k < objectTransaction.size(); ++k) {
        TransactionBanner& card = *objectTransaction[k];
        card.node().visible = k < transactions.size();
        if (card.node().visible) card.Define(transactions[k]);
    }
    if (transactions.empty() && objectNoTransactions) objectNoTransactions->visible = true;
}
