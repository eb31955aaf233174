#pragma once
// The country picker popup. In first-setup mode (no country confirmed yet)
// confirming also opens `pageRedirect`; otherwise it warns that changing the
// country stops some offers.

#include <memory>
#include <string>

#include "platform/engine/Component.h"

class BannerController;
class Controller;
class Node;
struct Button;
struct Dropdown;
struct Label;

class SelectCountryBanner final : public Component {
    QM_COMPONENT(SelectCountryBanner)

public:
    static std::unique_ptr<Node> Template();

    // Binds the handles as soon as the popup exists; the opener sets
    // `firstSetup` and `pageRedirect` right after creating it.
    void Awake() override;
    void Start() override;  // Refresh()
    void Refresh();
    void Confirm();

    bool firstSetup = true;
    std::string pageRedirect;
    Label* textTitle = nullptr;
    Label* textInfo = nullptr;
    Dropdown* dropdown = nullptr;
    int defaultIndex = 0;

private:
    void Close();

    Controller* controller_ = nullptr;  // lives for the whole run
    BannerController* banner_ = nullptr;
    Button* buttonConfirm_ = nullptr;
};
