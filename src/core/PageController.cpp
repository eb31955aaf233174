/*
 * Awake looks up the opacity group once; Start makes it transparent and Update raises it until
 * animationDone ends the work.
 */
#include "core/PageController.h"

#include "platform/engine/Node.h"

void PageController::Awake() {
    canvasGroup = node().As<OpacityGroup>();
}

void PageController::Start() {
    animationDone = false;
    if (animate && canvasGroup) canvasGroup->alpha = 0;
}

void PageController::Update() {
    if (!animate || animationDone || !canvasGroup) return;
    // Per frame, not per second: a fade-in takes 8 frames.
    canvasGroup->alpha += 0.14f;
    // The eighth step would reach 1.12, so it is cut back to 1.
    if (canvasGroup->alpha >= 1) {
        canvasGroup->alpha = 1;
        animationDone = true;
    }
}

void PageController::SetActiveAnimate() {
    node().visible = true;
    animate = true;
    animationDone = false;
    if (canvasGroup) canvasGroup->alpha = 0;
}
