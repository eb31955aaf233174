#include "core/AboutCanvas.h"

#include <array>

#include <fmt/format.h>

#include "core/AppInfo.h"
#include "core/NavButton.h"
#include "core/PageFrame.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Builder.h"

namespace {

struct Link {
    const char* node;
    const char* label;
    std::string Settings::Links::*address;
};

constexpr std::array kLinks{
    Link{"buttonTermsOfService", "Terms of service", &Settings::Links::terms_of_service},
    Link{"buttonInstagram", "Instagram", &Settings::Links::instagram},
    Link{"buttonTiktok", "TikTok", &Settings::Links::tiktok},
    Link{"buttonSupportEmail", "Contact support", &Settings::Links::support_email},
    Link{"buttonRateApp", "Rate the app", &Settings::Links::store_listing},
};

}  // namespace

std::unique_ptr<Node> AboutCanvas::Template() {
    auto root = PageFrame::Make("AboutCanvas");
    Node& body = PageFrame::Body(*root);
    body.AddChild(ui::Title("textTitle", "About us"));
    Node& card = body.AddChild(ui::Card("panelAbout"));
    card.AddChild(ui::Text("textAppName", kAppName, 24, Colors::Accent, Align::Center, true));
    card.AddChild(ui::Text("textVersion", fmt::format("Version {}", AppVersion()), 14, Colors::Grey, Align::Center));
    card.AddChild(ui::Text("textAbout",
                           "Earn coins with offers and surveys, open chests and spend your coins in the store.",
                           16, Colors::DarkGrey, Align::Center));
    Node& links = body.AddChild(ui::Card("panelLinks"));
    for (const Link& l : kLinks) links.AddChild(ui::LinkButton(l.node, l.label));
    body.AddChild(ui::MakeButton("navHome", "Back to home")).AddComponent<NavButton>("home");
    root->AddComponent<AboutCanvas>();
    return root;
}

void AboutCanvas::Start() {
    Platform& platform = engine().platform();
    for (const Link& l : kLinks) {
        Node* n = node().Find(l.node);
        Button* button = n ? n->As<Button>() : nullptr;
        if (!button) continue;
        const std::string address = platform.settings.links.*(l.address);
        button->usable = !address.empty();
        button->onClick.AddListener([&platform, address] { platform.device.OpenUrl(address); });
    }
}
