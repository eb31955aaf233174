/*
 * Builds the about page from a table of links and opens the chosen address outside the app. The
 * table drives all stages: Template makes a button for each entry, Awake attaches the clicks by
 * index, and Start disables those whose address is empty. Addresses are read from the settings
 * when needed, through LinkAddress. Start also decides whether the admin entry shows.
 */
#include "core/AboutCanvas.h"

#include <array>

#include <fmt/format.h>

#include "core/AppInfo.h"
#include "core/NavButton.h"
#include "core/PageFrame.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

namespace {

struct Link {
    const char* node;
    const char* label;
    // Points to a field of the settings, not to its value, so the table can be a compile-time
    // constant although the addresses are known only at run time.
    std::string Settings::Links::*address;
};

constexpr std::array kLinks{
    Link{"buttonTermsOfService", "Terms of service", &Settings::Links::terms_of_service},
    Link{"buttonInstagram", "Instagram", &Settings::Links::instagram},
    Link{"buttonTiktok", "TikTok", &Settings::Links::tiktok},
    Link{"buttonSupportEmail", "Contact support", &Settings::Links::support_email},
    Link{"buttonRateApp", "Rate the app", &Settings::Links::store_listing},
};
// `linkButtons_` is sized by kLinkCount and indexed like this table, so a link added here without
// raising the count must not compile.
static_assert(kLinks.size() == AboutCanvas::kLinkCount);

}  // namespace

std::unique_ptr<Node> AboutCanvas::Template() {
    auto root = PageFrame::Make("AboutCanvas");
    Node& body = PageFrame::Body(*root);
    body.AddChild(ui::Title("textTitle", "About us"));
    Node& card = body.AddChild(ui::Card("panelAbout"));
    card.AddChild(ui::Text("textAppName", kAppName, 24, Colors::Primary, Align::Center, true));
    card.AddChild(ui::Text("textVersion", fmt::format("Version {}", AppVersion()), 14, Colors::Muted, Align::Center));
    card.AddChild(ui::Text("textAbout",
                           "Earn coins with offers and surveys, open chests and spend your coins in the store.", 16,
                           Colors::DarkGrey, Align::Center));
    Node& links = body.AddChild(ui::Card("panelLinks"));
    for (const Link& l : kLinks) links.AddChild(ui::LinkButton(l.node, l.label));
    // Only a build that knows the admin access code can reach the dashboard.
    Node& admin = body.AddChild(ui::OutlinedButton("navAdminDashboard", "Admin dashboard"));
    // Hidden in the template because the access code is looked at later, in Start.
    admin.visible = false;
    admin.AddComponent<NavButton>("adminDashboard");
    body.AddChild(ui::MakeButton("navHome", "Back to home")).AddComponent<NavButton>("home");
    root->AddComponent<AboutCanvas>();
    return root;
}

void AboutCanvas::Awake() {
    // The click handler keeps the index and not the address, which is looked up at the moment of
    // the click.
    for (std::size_t i = 0; i < kLinks.size(); ++i)
        linkButtons_[i] = ui::OnClick(node(), kLinks[i].node, [this, i] { OpenLink(i); });
    navAdminDashboard_ = ui::Bind<Node>(node(), "navAdminDashboard");
}

void AboutCanvas::Start() {
    // A link the settings leave empty has nowhere to go.
    for (std::size_t i = 0; i < kLinks.size(); ++i)
        if (linkButtons_[i]) linkButtons_[i]->usable = !LinkAddress(i).empty();
    if (navAdminDashboard_) navAdminDashboard_->visible = !engine().platform().settings.admin.access_code.empty();
}

const std::string& AboutCanvas::LinkAddress(std::size_t index) const {
    return engine().platform().settings.links.*(kLinks[index].address);
}

void AboutCanvas::OpenLink(std::size_t index) {
    const std::string& address = LinkAddress(index);
    // The same test that disables the button in Start, repeated so that an empty address never
    // reaches the device.
    if (!address.empty()) engine().platform().device.OpenUrl(address);
}
