#pragma once
// The Steam payout editor: the profile and trade links items are sent to.
// Links may hold any character, so they are kept and sent in Base64 form and
// not checked.

#include <memory>
#include <string>

#include "account/DetailsEditor.h"

class EditSteamInfoBanner final : public DetailsEditor {
    QM_COMPONENT(EditSteamInfoBanner)

public:
    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Refresh() override;
    bool ValidateInfo() override { return true; }
    void Send() override;

    InputField* inputSteamProfileURL = nullptr;
    InputField* inputSteamTradeURL = nullptr;
    std::string steamProfileUrl, steamTradeUrl;

protected:
    void ReadInputs() override;
    void ToSentForm() override;
    void Store(Controller& controller) override;
    std::string_view InvalidMessage() const override { return ""; }
    std::string_view SuccessWord() const override { return "updatedSteamInfo"; }
    std::string_view SuccessMessage() const override { return "Your Steam info has been updated."; }
};
