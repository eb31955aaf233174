#include "core/Application.h"

#include "core/Controller.h"
#include "core/TransactionController.h"
#include "platform/engine/Engine.h"

Controller& CreateApplication(Engine& engine, ApplicationTemplates templates) {
    auto menuTemplate = templates.menu;
    auto app = std::make_unique<Node>("Application");
    app->tag = std::string(Controller::kTag);
    Controller& controller = app->AddComponent<Controller>(std::move(templates));
    app->AddComponent<TransactionController>();
    engine.Instantiate(std::move(app), Layer::App);
    if (menuTemplate) {
        Node& menu = engine.Instantiate(menuTemplate(), Layer::Menu);
        menu.visible = false;  // shown after a login, or when a save file is loaded
        controller.AttachMenu(menu);
    }
    return controller;
}
