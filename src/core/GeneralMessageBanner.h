#pragma once
// The message popup: a title, a message and a button that fades it out.

#include <memory>
#include <string>

#include "platform/engine/Component.h"

struct Label;
class Node;

class GeneralMessageBanner final : public Component {
    QM_COMPONENT(GeneralMessageBanner)

public:
    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Display(const std::string& title, const std::string& message);

    Label* textTitle = nullptr;
    Label* textMessage = nullptr;
};
