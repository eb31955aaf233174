/*
 * Declares the editor with a single input, whose text is copied into a member for the check, the
 * request and the state.
 */
#pragma once
// The PayPal payout editor: the address withdrawals are paid to.

#include <memory>
#include <string>

#include "account/DetailsEditor.h"

class EditPaypalInfoBanner final : public DetailsEditor {
    QM_COMPONENT(EditPaypalInfoBanner)

public:
    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Refresh() override;
    bool ValidateInfo() override;
    void Send() override;

    InputField* inputPaypalEmail = nullptr;
    // Holds what Apply read until the answer comes, when Store copies it into the state.
    std::string paypalEmail;

protected:
    void ReadInputs() override;
    void Store(Controller& controller) override;
    std::string_view InvalidMessage() const override { return "Please enter a valid e-mail address."; }
    // Must equal the answer's code exactly for the change to be stored.
    std::string_view SuccessWord() const override { return "updatedPaypalInfo"; }
    std::string_view SuccessMessage() const override { return "Your PayPal info has been updated."; }
};
