#pragma once
// The popup in which a user chooses a referral code of their own and so
// becomes a referral partner.

#include <memory>
#include <optional>
#include <string>

#include "net/NETREK.h"
#include "net/StringValidator.h"
#include "platform/engine/Component.h"

class BannerController;
class Controller;
class Node;
struct InputField;

class CreateReferralCodeBanner final : public Component {
    QM_COMPONENT(CreateReferralCodeBanner)

public:
    static constexpr int kMinLength = 3;
    static constexpr int kMaxLength = 15;
    static constexpr std::string_view kAllowed = "qwertzuiopasdfghjklyxcvbnmQWERTZUIOPASDFGHJKLYXCVBNM0123456789";

    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Update() override;

    void CheckReferralCode();

    InputField* inputReferralCode = nullptr;
    std::string referralCode;  // the code being created
    std::optional<StringValidator> SV;
    NETREK* netrek = nullptr;

private:
    void HandleResponse(const NETREK::Captured& got);
    void Close();

    Controller* controller_ = nullptr;  // lives for the whole run
    BannerController* banner_ = nullptr;
};
