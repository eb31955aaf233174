#include "rewards/PromotionalCodeBanner.h"

#include "core/PopupFrame.h"
#include "platform/engine/Node.h"

std::unique_ptr<Node> PromotionalCodeBanner::Template() {
    auto root = PopupFrame::Make("PromotionalCodeBanner");
    root->AddComponent<PromotionalCodeBanner>();
    return root;
}
