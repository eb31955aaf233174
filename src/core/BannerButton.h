#pragma once
// On a button: opens a new instance of a popup over the current page, either
// a template of the page's own folder or a registered popup by its id (how a
// page opens a popup that another folder owns).

#include <variant>

#include "core/Templates.h"
#include "platform/engine/Component.h"

class BannerButton final : public Component {
    QM_COMPONENT(BannerButton)

public:
    explicit BannerButton(Template popup) : popup(std::move(popup)) {}
    explicit BannerButton(PopupId popup) : popup(popup) {}

    void Awake() override;
    void Action();

    std::variant<Template, PopupId> popup;
};
