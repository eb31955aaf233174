#pragma once
// The line that says what one referred user is worth to a partner.

#include "platform/engine/Component.h"

class Controller;
class Node;
struct Label;

class ReferralInfoPanel final : public Component {
    QM_COMPONENT(ReferralInfoPanel)

public:
    // Gives a panel the line, with this component.
    static void Build(Node& panel);

    void Awake() override;
    void Start() override;

    void Refresh();

    Label* textCoinsPerReferral = nullptr;

private:
    Controller* controller_ = nullptr;  // lives for the whole run
};
