/*
 * Shows the partner's code, user count and earnings from the Controller and refreshes them from
 * the backend. Start shows the stored state first and sends a request if the last one is old
 * enough; Update collects the answer, which is written to the Controller and then shown through
 * Refresh. Since the figures and the fetch time live in the Controller, the popup and the panel
 * share them.
 */
#include "rewards/ReferralDashboardBanner.h"

#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "core/BannerController.h"
#include "core/Controller.h"
#include "core/PopupFrame.h"
#include "net/Intents.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/json/JsonRecord.h"
#include "platform/text/NetNumber.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

namespace {

// A caption over its value, the value in bold.
void AddFigure(Node& parent, std::string caption, std::string valueName) {
    // The names of the panel and caption derive from the value's name without its "text" prefix:
    // "textReferredUsers" gives "panelReferredUsers" and "textReferredUsersCaption". A name
    // shorter than the prefix would make substr throw.
    const std::string what = valueName.substr(std::string_view("text").size());
    Node& figure = parent.AddChild(ui::Panel("panel" + what, Style{.spacing = 2}));
    figure.AddChild(ui::Text("text" + what + "Caption", std::move(caption), 14, Colors::Muted));
    figure.AddChild(
        ui::Text(std::move(valueName), ReferralDashboardBanner::kLoading, 20, Colors::Text, Align::Start, true));
}

void AddFigures(Node& parent) {
    AddFigure(parent, "Your referral code", "textReferralCode");
    AddFigure(parent, "Referred users", "textReferredUsers");
    AddFigure(parent, "Your earnings", "textReferralEarnings");
}

}  // namespace

std::unique_ptr<Node> ReferralDashboardBanner::Template() {
    auto root = PopupFrame::Make("ReferralDashboardBanner");
    Node& card = PopupFrame::Card(*root);
    card.AddChild(ui::Title("textTitle", "Referral dashboard"));
    AddFigures(card);
    Node& close = card.AddChild(ui::MakeButton("buttonClose", "Close"));
    auto& banner = root->AddComponent<BannerController>();
    close.As<Button>()->onClick.AddListener([&banner] { banner.FadeOut(); });
    // The NETREK sits on the same node as the dashboard because Awake looks it up there.
    root->AddComponent<NETREK>();
    root->AddComponent<ReferralDashboardBanner>();
    return root;
}

void ReferralDashboardBanner::Build(Node& panel) {
    AddFigures(panel);
    panel.AddComponent<NETREK>();
    panel.AddComponent<ReferralDashboardBanner>();
}

void ReferralDashboardBanner::Awake() {
    controller_ = Controller::Find(engine());
    SV.emplace(StringValidator::For(engine().platform()));
    netrek = node().GetComponent<NETREK>();
    textReferralCode = ui::Bind<Label>(node(), "textReferralCode");
    textReferredUsers = ui::Bind<Label>(node(), "textReferredUsers");
    textReferralEarnings = ui::Bind<Label>(node(), "textReferralEarnings");
}

void ReferralDashboardBanner::Start() {
    if (!controller_) return;
    Refresh();
    const std::int32_t now = controller_->GetUnix();
    // The subtraction is done in 64 bits so that it cannot overflow. With a last fetch at 900, a
    // start at 1000 sends nothing, while one at 1020 does.
    if (std::int64_t{now} - controller_->lastReferralFetchedTime >= kFetchSpacing) {
        // The time is stored when the request starts, not when it succeeds, so a failed request
        // also holds back the next one for the full spacing.
        controller_->lastReferralFetchedTime = now;
        RequestData();
    }
}

void ReferralDashboardBanner::Update() {
    if (!netrek) return;
    // At most one answer is taken per frame.
    if (auto got = netrek->Take()) HandleResponse(*got);
}

void ReferralDashboardBanner::RequestData() {
    if (!controller_ || !netrek) return;
    Intents::Send(*netrek, Intents::EndpointUrl(engine().platform().settings), Intents::Id::ReferralDashboard,
                  Intents::ReferralDashboard(*SV, controller_->token, controller_->userId));
}

// The status word is not consulted: the figures come from `data` whatever it
// says. An answer without a `data` record changes nothing, so the labels keep
// what they show.
void ReferralDashboardBanner::HandleResponse(const NETREK::Captured& got) {
    if (!controller_) return;
    Log& log = engine().platform().log;
    if (got.record.data.empty()) {
        log.Debug("ReferralDashboardBanner: an answer without figures, the dashboard keeps its values");
        return;
    }
    // Parsing finishes before any figure is assigned, so a malformed answer cannot leave the
    // Controller half updated.
    auto root = json::ReadObject<Root>(got.text);
    if (!root) {
        log.Debug(fmt::format("ReferralDashboardBanner: answer dropped: {}", root.error().message));
        return;
    }
    controller_->referralCode = root->data.referralCode;
    controller_->referredUsers = root->data.referralUses;
    controller_->referralEarnings = root->data.referralEarnings;
    Refresh();
}

void ReferralDashboardBanner::Refresh() {
    if (!controller_) return;
    const Controller& c = *controller_;
    // While the stored code is "-4", all three labels show the loading text, even if the other
    // figures hold numbers.
    const bool loading = c.referralCode == "-4";
    if (textReferralCode) textReferralCode->text = loading ? kLoading : c.referralCode;
    if (textReferredUsers) textReferredUsers->text = loading ? kLoading : fmt::format("{} Users", c.referredUsers);
    // Earnings are stored in hundredths of a dollar. Dividing by 100.0 keeps the cents: 1250
    // becomes 12.5.
    if (textReferralEarnings)
        textReferralEarnings->text =
            loading ? kLoading : netnumber::FormatGeneral(static_cast<double>(c.referralEarnings) / 100.0) + " USD";
}
