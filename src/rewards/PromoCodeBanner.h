#pragma once
// The popup in which a user applies another user's referral code, once per account.

#include <memory>

#include "rewards/CodeBanner.h"

class PromoCodeBanner final : public CodeBanner {
    QM_COMPONENT(PromoCodeBanner)

public:
    static std::unique_ptr<Node> Template();

protected:
    std::optional<std::string> Precheck(const Controller& controller) const override;
    std::string_view InvalidMessage() const override { return "That Referral Code seems to be incorrect."; }
    void Send(Controller& controller, const std::string& code) override;
    bool Outcome(Controller& controller, const NETREK::Response& response) override;
};
