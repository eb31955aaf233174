#pragma once
// The popup in which a user redeems a promotional code.

#include <memory>

#include "rewards/CodeBanner.h"

class PromotionalCodeBanner final : public CodeBanner {
    QM_COMPONENT(PromotionalCodeBanner)

public:
    static std::unique_ptr<Node> Template();

protected:
    std::string_view InvalidMessage() const override { return "That Promo Code seems to be incorrect."; }
    void Send(Controller& controller, const std::string& code) override;
    bool Outcome(Controller& controller, const NETREK::Response& response) override;
};
