#pragma once
// Converts an amount typed in coins into US dollars and back, at the
// backend's rate. Each field converts when its edit ends; a conversion writes
// the other field's text directly, which raises no edit event, so one
// conversion never starts the other.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Component.h"

class Controller;
class Node;
struct InputField;

class CurrencyCalculateBanner final : public Component {
    QM_COMPONENT(CurrencyCalculateBanner)

public:
    static std::unique_ptr<Node> Template();

    void Awake() override;

    // Reads both fields; false when one holds a text that does not parse.
    bool GetValues();
    void UpdateUSD();
    void UpdateCoins();

    Controller* controller = nullptr;
    InputField* inputCoins = nullptr;
    InputField* inputUSD = nullptr;
    Node* textRateUnknown = nullptr;
    std::string textInputCoins;
    std::string textInputUSD;
    std::int32_t coins = 0;
    float USD = 0;

private:
    // Whether the rate can convert; shows or hides the hint that it cannot.
    bool RateKnown();
};
