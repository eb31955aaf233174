#pragma once
// The popup in which a user redeems a promotional code.

#include <memory>

#include "platform/engine/Component.h"

class Node;

class PromotionalCodeBanner final : public Component {
    QM_COMPONENT(PromotionalCodeBanner)

public:
    static std::unique_ptr<Node> Template();
};
