#pragma once
// The about page: the app's name and version and the outside links.

#include <memory>

#include "platform/engine/Component.h"

class Node;

class AboutCanvas final : public Component {
    QM_COMPONENT(AboutCanvas)

public:
    static std::unique_ptr<Node> Template();
    void Start() override;
};
