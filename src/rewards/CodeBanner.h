#pragma once
// The shared flow of the two code popups: check the code locally, send it
// with the button waiting, and on a known status word show the outcome and
// remove the popup. Each popup is its own class; this base holds what they do
// alike, so their checks, intents and outcomes stay the only difference.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/NETREK.h"
#include "net/StringValidator.h"
#include "platform/engine/Component.h"

class BannerController;
class Controller;
class Node;
struct Button;
struct InputField;
struct Label;

class CodeBanner : public Component {
public:
    static constexpr int kMinLength = 3;
    static constexpr int kMaxLength = 20;
    static constexpr std::string_view kAllowed = "qwertzuiopasdfghjklyxcvbnmQWERTZUIOPASDFGHJKLYXCVBNM1234567890";
    static constexpr const char* kSendLabel = "Send";
    static constexpr const char* kWaitLabel = "Please wait...";

    void Awake() override;
    void Update() override;

    // The send button.
    void Action();

    std::optional<StringValidator> SV;
    NETREK* netrek = nullptr;
    InputField* inputCode = nullptr;
    Button* buttonSend = nullptr;
    Label* textButtonSend = nullptr;

protected:
    // A popup root with its runner, popup control, title and explanation, the
    // code field and the buttons; the popup adds its component.
    static std::unique_ptr<Node> MakeFrame(std::string name, std::string title, std::string message);

    // A refusal before anything is checked or sent, if any (the popup closes).
    virtual std::optional<std::string> Precheck(const Controller&) const { return std::nullopt; }
    virtual std::string_view InvalidMessage() const = 0;
    virtual void Send(Controller& controller, const std::string& code) = 0;
    // The outcome of a status word: true when it is known, and the popup goes.
    virtual bool Outcome(Controller& controller, const NETREK::Response& response) = 0;

    std::string Url() const;
    // Closes the popup; a message shown just before stays.
    void Remove();

    Controller* controller_ = nullptr;  // lives for the whole run

private:
    BannerController* banner_ = nullptr;
};
