#include "core/LaunchingCanvas.h"

#include "core/AppInfo.h"
#include "core/Controller.h"
#include "core/PageFrame.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Builder.h"

std::unique_ptr<Node> LaunchingCanvas::Template() {
    auto root = PageFrame::Make("LaunchingCanvas");
    Node& body = PageFrame::Body(*root);
    body.style.align = Align::Center;
    body.AddChild(ui::Panel("spacer", Style{.height = 280}));
    body.AddChild(ui::Text("textAppName", kAppName, 24, Colors::Primary, Align::Center, true));
    body.AddChild(ui::Text("textLoading", "Loading...", 16, Colors::Muted, Align::Center));
    root->AddComponent<LaunchingCanvas>();
    return root;
}

void LaunchingCanvas::Awake() {
    controller_ = Controller::Find(engine());
}

void LaunchingCanvas::InitalLoad() {
    Controller* c = controller_;
    if (!c) return;
    // A save file that cannot be decoded is set aside by Load: the run then
    // starts like a first one.
    if (engine().platform().storage.Exists("/data.bin") && c->Load()) {
        c->firstStart = false;
        c->SwitchPage("home");
        if (c->menuCanvas) c->menuCanvas->visible = true;
    } else {
        // The menu stays hidden until a login or a registration.
        c->firstStart = true;
        c->SwitchPage("welcome");
    }
    c->LoadOther();
}
