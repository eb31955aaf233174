#pragma once
// On pages and on forms inside pages: fades the element in, 0.14 of opacity
// per frame, when it first runs or when SetActiveAnimate() shows it.

#include "platform/engine/Component.h"

struct OpacityGroup;

class PageController final : public Component {
    QM_COMPONENT(PageController)

public:
    void Awake() override;
    void Start() override;
    void Update() override;
    void SetActiveAnimate();

    bool animate = true;
    bool animationDone = false;
    OpacityGroup* canvasGroup = nullptr;
};
