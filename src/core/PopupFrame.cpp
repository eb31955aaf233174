/*
 * Builds the popup root and finds its card again by the node name "card", which both functions
 * must share.
 */
#include "core/PopupFrame.h"

#include "platform/engine/Node.h"
#include "platform/ui/Builder.h"

namespace PopupFrame {

std::unique_ptr<Node> Make(std::string name) {
    auto root = ui::Panel(std::move(name));
    ui::AddOpacityGroup(*root);
    root->AddChild(ui::Card("card")).style.spacing = 12;
    return root;
}

Node& Card(Node& root) { return *root.Find("card"); }

}  // namespace PopupFrame
