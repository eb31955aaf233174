/*
 * Fills the shared page frame with a title, a card holding a fixed notice and the page's name, and
 * one button per link.
 */
#include "core/PlaceholderCanvas.h"

#include "core/NavButton.h"
#include "core/PageFrame.h"
#include "platform/engine/Node.h"
#include "platform/ui/Builder.h"

namespace PlaceholderCanvas {

std::unique_ptr<Node> Template(std::string pageName, std::string title, std::vector<NavLink> links) {
    auto root = PageFrame::Make("PlaceholderCanvas");
    Node& body = PageFrame::Body(*root);
    body.AddChild(ui::Title("textTitle", std::move(title)));
    Node& card = body.AddChild(ui::Card("panelNotAvailable"));
    card.AddChild(ui::Text("textInfo", "This page is not available yet.", 16, Colors::DarkGrey, Align::Center));
    card.AddChild(ui::Text("textPageName", std::move(pageName), 14, Colors::Muted, Align::Center));
    // The links were passed by value, so their strings can be moved out. Each NavButton keeps its
    // default action "navigate", the only one it acts on.
    for (NavLink& link : links)
        body.AddChild(ui::TonalButton(std::move(link.node), std::move(link.label)))
            .AddComponent<NavButton>(std::move(link.page));
    return root;
}

}  // namespace PlaceholderCanvas
