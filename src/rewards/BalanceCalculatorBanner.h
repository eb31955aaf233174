#pragma once
// Shows the balance in coins and in US dollars at the backend's rate.

#include <memory>

#include "platform/engine/Component.h"

class Controller;
class Node;
struct Label;

class BalanceCalculatorBanner final : public Component {
    QM_COMPONENT(BalanceCalculatorBanner)

public:
    static std::unique_ptr<Node> Template();
    // The note both calculators show while the exchange rate is unknown.
    static std::unique_ptr<Node> RateUnknownHint();

    void Awake() override;
    void Start() override;

    Controller* controller = nullptr;
    Label* textCoins = nullptr;
    Label* textUSD = nullptr;
    Node* textRateUnknown = nullptr;
};
