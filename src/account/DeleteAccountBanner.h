#pragma once
// Asks for the password again before the profile page deletes the account.

#include <memory>
#include <string>

#include "account/ProfileCanvas.h"
#include "platform/engine/Component.h"
#include "platform/engine/Weak.h"

class BannerController;
class Controller;
class Node;
struct InputField;

class DeleteAccountBanner final : public Component {
    QM_COMPONENT(DeleteAccountBanner)

public:
    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Confirm();
    // The page that opened the popup and sends the request.
    void SetParent(ProfileCanvas& page);

    // The popup outlives its page by a frame when the page changes.
    Weak<ProfileCanvas> parent;
    InputField* inputPassword = nullptr;
    std::string password;

private:
    Controller* controller_ = nullptr;  // lives for the whole run
    BannerController* banner_ = nullptr;
};
