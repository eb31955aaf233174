#pragma once
// Asks for the password again before the profile page deletes the account.

#include <memory>
#include <string>

#include "platform/engine/Component.h"

class BannerController;
class Controller;
class Node;
class ProfileCanvas;
struct InputField;

class DeleteAccountBanner final : public Component {
    QM_COMPONENT(DeleteAccountBanner)

public:
    static std::unique_ptr<Node> Template();

    void Start() override;
    void Confirm();
    // The page that opened the popup and sends the request.
    void SetParent(ProfileCanvas& page);

    ProfileCanvas* parent = nullptr;
    InputField* inputPassword = nullptr;
    std::string password;

private:
    // The popup outlives its page by a frame when the page changes: the
    // parent is used only while this id is alive.
    ObjectId parentId_ = 0;
    Controller* controller_ = nullptr;  // lives for the whole run
    BannerController* banner_ = nullptr;
};
