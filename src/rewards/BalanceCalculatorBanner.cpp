/*
 * Builds a popup that fills its coin and dollar lines once, in Start, from the controller's
 * balance and rate. Awake binds the labels by the names Template gave them, so a name has to
 * change in both places. The coin line appears whatever the rate is, while a rate of 0 leaves the
 * dollar line without a figure and reveals the hint.
 */
#include "rewards/BalanceCalculatorBanner.h"

#include <fmt/format.h>

#include "core/BannerController.h"
#include "core/Controller.h"
#include "core/PopupFrame.h"
#include "platform/engine/Node.h"
#include "platform/text/NetNumber.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

std::unique_ptr<Node> BalanceCalculatorBanner::RateUnknownHint() {
    auto hint = ui::Text("textRateUnknown",
                         "The exchange rate has not been loaded yet. It arrives with your next login or home page "
                         "update.",
                         14, Colors::Muted, Align::Center);
    // Hidden at first, so whoever adds the hint has to switch it on; Start does so here when the
    // rate is 0.
    hint->visible = false;
    return hint;
}

std::unique_ptr<Node> BalanceCalculatorBanner::Template() {
    auto root = PopupFrame::Make("BalanceCalculatorBanner");
    Node& card = PopupFrame::Card(*root);
    card.AddChild(ui::Title("textTitle", "Balance value"));
    card.AddChild(ui::Text("textCoins", "", 24, Colors::Primary, Align::Center, true));
    card.AddChild(ui::Text("textEquals", "is worth", 16, Colors::Muted, Align::Center));
    card.AddChild(ui::Text("textUSD", "", 24, Colors::Text, Align::Center, true));
    card.AddChild(RateUnknownHint());
    Node& close = card.AddChild(ui::MakeButton("buttonClose", "Close"));
    auto& banner = root->AddComponent<BannerController>();
    close.As<Button>()->onClick.AddListener([&banner] { banner.FadeOut(); });
    root->AddComponent<BalanceCalculatorBanner>();
    return root;
}

void BalanceCalculatorBanner::Awake() {
    controller = Controller::Find(engine());
    textCoins = ui::Bind<Label>(node(), "textCoins");
    textUSD = ui::Bind<Label>(node(), "textUSD");
    textRateUnknown = ui::Bind<Node>(node(), "textRateUnknown");
}

void BalanceCalculatorBanner::Start() {
    if (!controller) return;
    if (textCoins) textCoins->text = fmt::format("{} Coins", controller->coins);
    // Single precision, as the amount was always computed; a rate of 0 has
    // no finite dollar value, so the figure waits for a real rate.
    if (controller->coinValue == 0) {
        if (textUSD) textUSD->text = "- USD";
        if (textRateUnknown) textRateUnknown->visible = true;
        return;
    }
    // The rate is the number of coins in one dollar, hence the division: 2500 coins at a rate of
    // 1000 are worth 2.5 dollars.
    const float usd = static_cast<float>(controller->coins) / static_cast<float>(controller->coinValue);
    if (textUSD) textUSD->text = netnumber::FormatFixed2(usd) + " USD";
}
