#pragma once
// The personal details editor: first and last name and the phone number.
// The e-mail address is shown for reference only: it is neither sent nor stored.

#include <memory>
#include <string>

#include "account/DetailsEditor.h"

class EditPersonalInfoBanner final : public DetailsEditor {
    QM_COMPONENT(EditPersonalInfoBanner)

public:
    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Refresh() override;
    bool ValidateInfo() override;
    void Send() override;

    InputField* inputFirstName = nullptr;
    InputField* inputLastName = nullptr;
    InputField* inputEmail = nullptr;
    InputField* inputPhoneNumber = nullptr;
    std::string firstName, lastName, email, phoneNumber;

protected:
    void ReadInputs() override;
    void ToSentForm() override;
    void Store(Controller& controller) override;
    std::string_view InvalidMessage() const override;
    std::string_view SuccessWord() const override { return "updatedPersonalInfo"; }
    std::string_view SuccessMessage() const override { return "Your personal info has been updated."; }
};
