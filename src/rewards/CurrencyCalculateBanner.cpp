/*
 * Builds the calculator popup and turns an amount typed in one field into the other field's unit.
 * When an edit ends, the handler first parses the fields, then checks that a rate exists, and only
 * then writes the result. The parsed numbers stay in members between edits, and the rate is read
 * from the Controller at each conversion.
 */
#include "rewards/CurrencyCalculateBanner.h"

#include <algorithm>
#include <cmath>

#include "core/BannerController.h"
#include "core/Controller.h"
#include "core/PopupFrame.h"
#include "platform/engine/Node.h"
#include "platform/text/NetNumber.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"
#include "rewards/BalanceCalculatorBanner.h"

std::unique_ptr<Node> CurrencyCalculateBanner::Template() {
    auto root = PopupFrame::Make("CurrencyCalculateBanner");
    Node& card = PopupFrame::Card(*root);
    card.AddChild(ui::Title("textTitle", "Currency calculator"));
    card.AddChild(ui::Text(
        "textMessage",
        "Type an amount in coins or in US dollars: the other field shows what it is worth when you finish typing.", 16,
        Colors::DarkGrey, Align::Center));
    card.AddChild(ui::Text("textCoinsLabel", "Coins", 14, Colors::Muted));
    card.AddChild(ui::Input("inputCoins", "Amount in coins"));
    card.AddChild(ui::Text("textUSDLabel", "US dollars", 14, Colors::Muted));
    card.AddChild(ui::Input("inputUSD", "Amount in USD"));
    card.AddChild(BalanceCalculatorBanner::RateUnknownHint());
    Node& close = card.AddChild(ui::MakeButton("buttonClose", "Close"));
    auto& banner = root->AddComponent<BannerController>();
    // The listener holds a reference to the BannerController, so that component must live as long
    // as the button. Both hang under the same root.
    close.As<Button>()->onClick.AddListener([&banner] { banner.FadeOut(); });
    root->AddComponent<CurrencyCalculateBanner>();
    return root;
}

void CurrencyCalculateBanner::Awake() {
    controller = Controller::Find(engine());
    inputCoins = ui::Bind<InputField>(node(), "inputCoins");
    inputUSD = ui::Bind<InputField>(node(), "inputUSD");
    textRateUnknown = ui::Bind<Node>(node(), "textRateUnknown");
    if (inputCoins) inputCoins->onEndEdit.AddListener([this](const std::string&) { UpdateUSD(); });
    if (inputUSD) inputUSD->onEndEdit.AddListener([this](const std::string&) { UpdateCoins(); });
}

// An empty field is no error: its number keeps the value it had, 0 at first. A text that fails to
// parse ends the call before its number is touched.
bool CurrencyCalculateBanner::GetValues() {
    if (inputCoins) {
        textInputCoins = inputCoins->text;
        if (!textInputCoins.empty()) {
            const auto parsed = netnumber::ParseInt32(textInputCoins);
            if (!parsed) return false;
            coins = *parsed;
        }
    }
    if (inputUSD && !inputUSD->text.empty()) {
        std::string text = inputUSD->text;
        // A decimal comma becomes a point before parsing, so "2,50" is read as 2.50.
        std::replace(text.begin(), text.end(), ',', '.');
        textInputUSD = text;
        const auto parsed = netnumber::ParseSingle(text);
        if (!parsed) return false;
        USD = *parsed;
    }
    return true;
}

// A true result also proves that controller is set, which lets the callers dereference it and
// divide by coinValue.
bool CurrencyCalculateBanner::RateKnown() {
    const bool known = controller && controller->coinValue != 0;
    if (textRateUnknown) textRateUnknown->visible = !known;
    return known;
}

void CurrencyCalculateBanner::UpdateUSD() {
    if (!GetValues() || !RateKnown() || !inputUSD) return;
    // coinValue is the number of coins in one dollar: at 1000, 250 coins give 0.25. The casts keep
    // that fraction.
    const float usd = static_cast<float>(coins) / static_cast<float>(controller->coinValue);
    inputUSD->text = netnumber::FormatGeneral(usd);
}

void CurrencyCalculateBanner::UpdateCoins() {
    if (!GetValues() || !RateKnown() || !inputCoins) return;
    const float amount = USD * static_cast<float>(controller->coinValue);
    // A product past the single range has no text worth showing.
    if (!std::isfinite(amount)) return;
    inputCoins->text = netnumber::FormatGeneral(amount);
}
