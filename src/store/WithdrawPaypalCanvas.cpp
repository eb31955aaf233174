/*
 * Leads the user through a row of panels to a PayPal payout request and handles the answer. The
 * member step is the index of the visible panel; OnContinue moves it forward and Refresh fills in
 * the figures of the panel it names. Balance, coin value and minimum are read from the controller
 * at each Refresh, not stored here. SendWithdrawRequest moves on to a waiting panel, and Update
 * passes the server's answer to HandleResponse.
 */
#include "store/WithdrawPaypalCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/Controller.h"
#include "core/PageFrame.h"
#include "net/Intents.h"
#include "net/NETREK.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/text/NetNumber.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

namespace {

// Amounts as the page prints them.
std::string Usd(float dollars) {
    return netnumber::FormatFixed2(static_cast<double>(dollars)) + " USD";
}

// All step panels share the name "panels", by which Awake collects them into one vector. The order
// of the calls in Template sets the step numbers used in Refresh, so inserting a panel means
// renumbering the cases there.
Node& StepPanel(Node& body, bool shown) {
    Node& panel = body.AddChild(ui::Card("panels"));
    panel.visible = shown;
    return panel;
}

Node& Heading(Node& panel, std::string name, std::string text) {
    return panel.AddChild(ui::Text(std::move(name), std::move(text), 18, Colors::Text, Align::Start, true));
}

Node& Body(Node& panel, std::string name, std::string text) {
    return panel.AddChild(ui::Text(std::move(name), std::move(text), 16, Colors::DarkGrey));
}

// Starts blank, because the number is known only when Refresh runs for the step that shows it.
Node& Figure(Node& panel, std::string name) {
    return panel.AddChild(ui::Text(std::move(name), "", 20, Colors::Text, Align::Start, true));
}

}  // namespace

std::unique_ptr<Node> WithdrawPaypalCanvas::Template() {
    auto root = PageFrame::Make("WithdrawPaypalCanvas");
    Node& body = PageFrame::Body(*root);
    body.AddChild(ui::Title("textTitle", "Withdraw to PayPal"));

    Node& balance = StepPanel(body, true);
    Heading(balance, "textBalanceTitle", "Your balance");
    Body(balance, "textTresholdInfo", "");
    Style bar;
    bar.height = 10;
    bar.rounding = 5;
    bar.background = Colors::Tonal;
    Node& track = balance.AddChild(ui::Panel("panelTresholdBackground", bar));
    // The same style with another background serves for the filled part. That bar is a child of
    // the track and starts at zero width; Refresh sets its scale to the share of the minimum
    // reached.
    bar.background = Colors::Primary;
    track.AddChild(ui::Panel("tresholdBar", bar)).scale.x = 0;
    Figure(balance, "textBalance");
    // Several panels have a button of this name. Awake gives each of them the same listener, so a
    // new step needs only another button called "buttonContinue".
    balance.AddChild(ui::MakeButton("buttonContinue", "Continue"));

    Node& how = StepPanel(body, false);
    Heading(how, "textHowTitle", "How it works");
    Body(how, "textHow",
         "Your whole balance is paid out to the PayPal address in your profile. We review every request before "
         "sending it; you can follow it under Delivery Status in the Store.");
    how.AddChild(ui::MakeButton("buttonContinue", "Continue"));

    Node& conversion = StepPanel(body, false);
    Heading(conversion, "textConversionTitle", "Conversion");
    Body(conversion, "textCoinValueCaption", "1 USD is worth");
    Figure(conversion, "textCoinValue");
    Figure(conversion, "textConverted");
    conversion.AddChild(ui::MakeButton("buttonContinue", "Continue"));

    Node& summary = StepPanel(body, false);
    Heading(summary, "textSummaryTitle", "Summary");
    Body(summary, "textGrossCaption", "Gross amount");
    Figure(summary, "textGrossConverted");
    Body(summary, "textFeesCaption", "Transaction fees");
    Figure(summary, "textTransactionFees");
    Body(summary, "textPayoutCaption", "You receive");
    Figure(summary, "textPayout");
    summary.AddChild(ui::MakeButton("buttonSendWithdrawRequest", "Send withdrawal request"));

    // The last panel: shown while the answer is awaited, so it offers nothing to press.
    Node& waiting = StepPanel(body, false);
    Heading(waiting, "textSendingTitle", "Sending your request");
    Body(waiting, "textSending", "Please wait while we record your withdrawal.");

    root->AddComponent<NETREK>();
    root->AddComponent<WithdrawPaypalCanvas>();
    return root;
}

void WithdrawPaypalCanvas::Awake() {
    controller_ = Controller::Find(engine());
    netrek_ = node().GetComponent<NETREK>();
    sv_.emplace(StringValidator::For(engine().platform()));

    Node& root = node();
    panels = ui::BindAll<Node>(root, "panels");
    tresholdBar = ui::Bind<Node>(root, "tresholdBar");
    textTresholdInfo = ui::Bind<Label>(root, "textTresholdInfo");
    textBalance = ui::Bind<Label>(root, "textBalance");
    textCoinValue = ui::Bind<Label>(root, "textCoinValue");
    textConverted = ui::Bind<Label>(root, "textConverted");
    textGrossConverted = ui::Bind<Label>(root, "textGrossConverted");
    textTransactionFees = ui::Bind<Label>(root, "textTransactionFees");
    textPayout = ui::Bind<Label>(root, "textPayout");
    for (Node* continueButton : root.FindAll("buttonContinue"))
        if (auto* b = continueButton->As<Button>()) b->onClick.AddListener([this] { OnContinue(); });
    // Searched under the first panel and not under the root, because the name occurs in several
    // panels and Refresh must disable the one of step 0.
    if (!panels.empty()) buttonContinue = ui::Bind<Button>(*panels.front(), "buttonContinue");
    ui::OnClick(root, "buttonSendWithdrawRequest", [this] { SendWithdrawRequest(); });
}

void WithdrawPaypalCanvas::Start() {
    if (!controller_) {
        engine().platform().log.Error("WithdrawPaypalCanvas: no controller");
        return;
    }
    // CheckEmail does not stop this method: Refresh runs even after a switch to the profile page
    // was requested, so this component must still exist when SwitchPage returns.
    CheckEmail();
    Refresh();
}

void WithdrawPaypalCanvas::Update() {
    if (!netrek_) return;
    if (auto got = netrek_->Take()) HandleResponse(got->record.code, got->text);
}

void WithdrawPaypalCanvas::CheckEmail() {
    if (!controller_ || !controller_->paypalEmail.empty()) return;
    controller_->DisplayMessage("Oops!", "Please define your PayPal e-mail before withdrawing funds.");
    controller_->SwitchPage("profile");
}

// coinValue is the number of Coins in one dollar: 2500 Coins at a value of 1000 give 2.5. Both
// operands are converted before dividing, since an integer division would drop the cents.
float WithdrawPaypalCanvas::DollarValue() const {
    if (!controller_) return 0;
    return static_cast<float>(controller_->coins) / static_cast<float>(controller_->coinValue);
}

void WithdrawPaypalCanvas::Refresh() {
    if (!controller_) return;
    const Controller& c = *controller_;
    const float dollars = DollarValue();
    // Steps 1 and 4 have only the fixed text from Template and fall through to the default case.
    switch (step) {
        case 0: {
            if (tresholdBar) {
                // 300 Coins of 1000 give 0.3, and 1500 give 1.5, which the clamp cuts to a full
                // bar. With a minimum of 0 and some Coins the float division gives infinity, which
                // is also clamped to 1.
                const float share = static_cast<float>(c.coins) / static_cast<float>(c.minimumPaypalTreshold);
                // A minimum of 0 asks for nothing (a full bar); 0 / 0 is not a share.
                tresholdBar->scale = {std::isnan(share) ? 1.0f : std::clamp(share, 0.0f, 1.0f), 1};
            }
            if (textTresholdInfo)
                textTresholdInfo->text =
                    "The minimum amount of Coins you can withdraw is " + std::to_string(c.minimumPaypalTreshold);
            if (textBalance) textBalance->text = "Your balance: " + std::to_string(c.coins) + " Coins";
            // The comparison is strict, so a balance equal to the minimum may continue. This line
            // only switches the button off; nothing here switches it on again.
            if (buttonContinue && c.coins < c.minimumPaypalTreshold) buttonContinue->usable = false;
            break;
        }
        case 2:
            if (textCoinValue) textCoinValue->text = std::to_string(c.coinValue) + " Coins";
            if (textConverted) textConverted->text = "Converted: " + Usd(dollars);
            break;
        case 3: {
            // With a fee of 0 the payout equals the gross amount. Both labels use this constant,
            // so the fee shown and the fee subtracted cannot differ.
            constexpr float kFee = 0;
            if (textGrossConverted) textGrossConverted->text = Usd(dollars);
            if (textTransactionFees) textTransactionFees->text = Usd(kFee);
            if (textPayout) textPayout->text = Usd(dollars - kFee);
            break;
        }
        default:
            break;
    }
}

// Moves one panel forward and does nothing on the last one: with five panels, step 4 gives next =
// 5, which is out of range. The step has to be raised before Refresh, which chooses the labels to
// fill by it.
void WithdrawPaypalCanvas::OnContinue() {
    const auto next = static_cast<std::size_t>(step) + 1;
    if (step < 0 || next >= panels.size()) return;
    panels[static_cast<std::size_t>(step)]->visible = false;
    panels[next]->visible = true;
    ++step;
    Refresh();
}

// No amount is passed to the request; it carries the user's id, e-mail, token and country.
// OnContinue then replaces the summary with the waiting panel, which has no button, so a second
// press cannot send the request again. If the controller, the network component or the validator
// is absent, the page stays on the summary.
void WithdrawPaypalCanvas::SendWithdrawRequest() {
    if (!controller_ || !netrek_ || !sv_) return;
    const Controller& c = *controller_;
    Intents::Send(*netrek_, Intents::EndpointUrl(engine().platform().settings), Intents::Id::PaypalWithdraw,
                  Intents::PaypalWithdraw(*sv_, c.userId, c.paypalEmail, c.token, c.countryName, c.countryCode));
    OnContinue();
}

void WithdrawPaypalCanvas::HandleResponse(const std::string& code, const std::string& text) {
    if (!controller_) return;
    Controller& c = *controller_;
    if (code == "successPayPalWithdraw") {
        // The request covers the whole balance, so the local count is set to zero at once, without
        // another question to the server.
        c.coins = 0;
        c.DisplayMessage("Withdrawal Successful",
                         "You can track the status of your order in the Delivery Status section of the Store page.");
        c.SwitchPage("withdraw");
        c.openDeliveryStatusPanel = true;
        c.updatedDeliveryTime = 0;
        return;
    }
    // Any other code, an empty one included, ends here. The balance and the step stay as they
    // were, and the message carries the raw answer text.
    c.DisplayMessage("Client Error", "Unknown error. Restart the app. " + text);
}
