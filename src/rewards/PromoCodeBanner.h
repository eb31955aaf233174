#pragma once
// The popup in which a user applies another user's referral code, once per account.

#include <memory>

#include "platform/engine/Component.h"

class Node;

class PromoCodeBanner final : public Component {
    QM_COMPONENT(PromoCodeBanner)

public:
    static std::unique_ptr<Node> Template();
};
