#pragma once
// The profile page: the account's details and balance, the editors of
// personal and payout details, the country, logging out and deleting the
// account.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Templates.h"
#include "net/NETREK.h"
#include "net/StringValidator.h"
#include "platform/engine/Component.h"

class Controller;
class Node;
struct Label;
struct Toggle;

class ProfileCanvas final : public Component {
    QM_COMPONENT(ProfileCanvas)

public:
    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Start() override;
    void Update() override;

    // 0: the user logged out; 1: the account was deleted; other: no message.
    void LogOut(int type);
    void DeleteAccount();
    // Sends the deletion of the account, confirmed by `password`.
    void SendDeletionRequest();
    void ChangeCountry();

    ::Template deleteAccountBanner;
    // Handed over by the delete-account popup; holds its digest once sent.
    std::string password;

    NETREK* netrek = nullptr;
    std::optional<StringValidator> SV;
    Label* textCountryName = nullptr;
    // The look of the app for this run; the setting app.theme is where a run starts.
    Toggle* toggleDarkTheme = nullptr;

private:
    void HandleResponse(const NETREK::Captured& got);
    // The built-in list's name for a country code, or the code itself.
    std::string_view CountryNameFor(std::string_view code) const;

    Controller* controller_ = nullptr;  // lives for the whole run
};
