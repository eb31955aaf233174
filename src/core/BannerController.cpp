#include "core/BannerController.h"

#include "core/Controller.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"

void BannerController::Awake() {
    controller_ = Controller::Find(engine());
    group_ = node().As<OpacityGroup>();
}

void BannerController::Start() {
    // Recorded on the first frame, so a popup opened in the same frame as a
    // page switch belongs to the new page.
    if (controller_) pageCreated = controller_->page;
}

void BannerController::Update() {
    if (controller_ && controller_->page != pageCreated && closeOnPageChange) OnClose();
    if (fadeOut) {
        if (!group_) {
            OnClose();
            return;
        }
        group_->alpha -= 4 * engine().deltaTime();
        if (group_->alpha <= 0) OnClose();
    }
}

void BannerController::OnClose() { engine().Destroy(node()); }
