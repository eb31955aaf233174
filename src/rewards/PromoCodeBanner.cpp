#include "rewards/PromoCodeBanner.h"

#include "core/PopupFrame.h"
#include "platform/engine/Node.h"

std::unique_ptr<Node> PromoCodeBanner::Template() {
    auto root = PopupFrame::Make("PromoCodeBanner");
    root->AddComponent<PromoCodeBanner>();
    return root;
}
