#pragma once
// On a label: shows one value of the state, named by `label`, and keeps it
// current every 30 frames when `refresh` is set. A value that is not
// defined shows `exception` instead.

#include <string>
#include <string_view>

#include "net/StringValidator.h"
#include "platform/Error.h"
#include "platform/engine/Component.h"

class Controller;
struct Label;

class WriteLabel final : public Component {
    QM_COMPONENT(WriteLabel)

public:
    explicit WriteLabel(std::string label, std::string exception = "", bool refresh = true)
        : label(std::move(label)), exception(std::move(exception)), refresh(refresh) {}

    void Awake() override;
    void Start() override;
    void Update() override;
    void Refresh();

    // False for "", "null" and "NULL".
    bool StringIsDefined(std::string_view s) const { return validator_.StringIsDefined(s); }
    Result<std::string> Base64Decode(std::string_view s) const { return validator_.Base64Decode(s); }

    std::string label;
    std::string exception;
    bool refresh = true;

private:
    Controller* controller_ = nullptr;
    Label* text_ = nullptr;
    // The text the label had when it started: "tutorialOfferReward" appends
    // to it at every refresh, so it is kept apart from what is shown.
    std::string templateText_;
    // Only its key-free operations are used, so it carries no signing key.
    StringValidator validator_{std::string()};
    bool reportedBadBase64_ = false;
};
