#include "core/PageFrame.h"

#include "core/ConnectionNotice.h"
#include "core/PageController.h"
#include "platform/engine/Node.h"
#include "platform/ui/Builder.h"

namespace PageFrame {

std::unique_ptr<Node> Make(std::string name) {
    Style s;
    s.fill = true;
    s.background = Colors::Background;
    auto root = ui::Panel(std::move(name), s);
    // Transparent from the start: a page is drawn once before its fade-in
    // begins, and must not flash at full opacity in that frame.
    ui::AddOpacityGroup(*root, 0);
    root->AddComponent<PageController>();
    ConnectionNotice::AddTo(*root);
    Style body;
    body.padding = 20;
    body.spacing = 14;
    root->AddChild(ui::Panel("body", body));
    return root;
}

Node& Body(Node& root) {
    return *root.Find("body");
}

}  // namespace PageFrame
