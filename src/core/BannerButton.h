#pragma once
// On a button: opens a new instance of a popup template over the current page.

#include "core/Templates.h"
#include "platform/engine/Component.h"

class BannerButton final : public Component {
    QM_COMPONENT(BannerButton)

public:
    explicit BannerButton(Template popup) : popup(std::move(popup)) {}

    void Awake() override;
    void Action();

    Template popup;
};
