/*
 * Declares the editor with a single input, whose text is copied into a member for the check, the
 * request and the state.
 */
#pragma once
// The Bitcoin payout editor: the wallet address payouts are sent to.

#include <memory>
#include <string>

#include "account/DetailsEditor.h"

class EditBitcoinInfoBanner final : public DetailsEditor {
    QM_COMPONENT(EditBitcoinInfoBanner)

public:
    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Refresh() override;
    bool ValidateInfo() override;
    void Send() override;

    InputField* inputBitcoinAddress = nullptr;
    // Set by ReadInputs when Apply runs, not while the user types.
    std::string bitcoinAddress;

protected:
    void ReadInputs() override;
    void Store(Controller& controller) override;
    std::string_view InvalidMessage() const override { return "Please enter a valid bitcoin address."; }
    // Compared exactly with the answer's code; the backend must send this very word.
    std::string_view SuccessWord() const override { return "updatedBitcoinInfo"; }
    std::string_view SuccessMessage() const override { return "Your Bitcoin info has been updated."; }
};
