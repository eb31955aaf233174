#pragma once
// The PayPal withdrawal page ("withdrawPaypal"): a row of step panels that
// lead from the balance against the minimum, through the conversion to US
// dollars and a summary, to the request that pays out the whole balance.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/StringValidator.h"
#include "platform/engine/Component.h"

class Controller;
class NETREK;
class Node;
struct Button;
struct Label;

class WithdrawPaypalCanvas final : public Component {
    QM_COMPONENT(WithdrawPaypalCanvas)

public:
    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Start() override;
    void Update() override;

    void CheckEmail();
    void Refresh();
    void OnContinue();
    void SendWithdrawRequest();

    // The balance in US dollars, in single precision.
    float DollarValue() const;

    std::vector<Node*> panels;
    std::int32_t step = 0;
    Node* tresholdBar = nullptr;
    Label* textTresholdInfo = nullptr;
    Label* textBalance = nullptr;
    Label* textCoinValue = nullptr;
    Label* textConverted = nullptr;
    Label* textGrossConverted = nullptr;
    Label* textTransactionFees = nullptr;
    Label* textPayout = nullptr;
    Button* buttonContinue = nullptr;  // the one of step 0

private:
    void HandleResponse(const std::string& code, const std::string& text);

    Controller* controller_ = nullptr;
    NETREK* netrek_ = nullptr;
    std::optional<StringValidator> sv_;
};
