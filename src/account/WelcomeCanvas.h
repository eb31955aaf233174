#pragma once
// The welcome page: one e-mail address, then either a new password twice
// (registration) or the password (login). Four forms replace each other on
// the one page; a single button drives every step. Passwords leave the
// device only as their SHA-256 digest.

#include <memory>
#include <optional>
#include <string>

#include "net/NETREK.h"
#include "net/StringValidator.h"
#include "platform/engine/Component.h"

class Controller;
class Node;
class PageController;
struct InputField;

class WelcomeCanvas final : public Component {
    QM_COMPONENT(WelcomeCanvas)

public:
    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Update() override;

    void Proceed();
    void ViewTOS();
    // From a password form back to the e-mail form, the address kept for correcting.
    void UseAnotherEmail();
    static void UpdateButton(Node* button, bool interactable, const std::string& text);

    bool ValidateEmail();
    bool ValidatePasswordCreate();
    bool ValidatePasswordLogin();
    void SendEmailToServer();
    void SendCreatePasswordToServer();
    void SendLoginPasswordToServer();
    // `type` is "register" or "login"; `response` is the flat text of the answer's `data`.
    void DataCollector(const std::string& response, const std::string& type);
    void FinishAuthLogin();
    void FinishAuthRegister();

    std::string step = "email";
    std::string email;
    std::string passwordCreate, passwordCreateConfirm;
    std::string passwordLogin;

    PageController* formWelcomeEmail = nullptr;
    PageController* formPasswordCreate = nullptr;
    PageController* formPasswordInput = nullptr;
    PageController* formAccountCreated = nullptr;
    InputField* inputEmail = nullptr;
    InputField* inputPasswordCreate = nullptr;
    InputField* inputPasswordCreateConfirm = nullptr;
    InputField* inputPasswordLogin = nullptr;
    Node* buttonProceed = nullptr;
    Node* buttonUseAnotherEmail = nullptr;

    std::optional<StringValidator> SV;
    NETREK* netrek = nullptr;

private:
    void HandleResponse(const NETREK::Captured& got);
    // Hides `from` and fades `to` in.
    static void ShowForm(PageController* from, PageController* to);
    void ShowUseAnotherEmail(bool shown);
    void FinishAuth();
    std::string Endpoint() const;

    Controller* controller_ = nullptr;  // lives for the whole run
};
