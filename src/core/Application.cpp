/*
 * Assembles the application object with its long-lived components, hands it to the engine, and
 * then creates the hidden menu if there is a template for it.
 */
#include "core/Application.h"

#include "core/Controller.h"
#include "core/IPFetcher.h"
#include "core/TransactionController.h"
#include "net/ConnectionState.h"
#include "net/NETREK.h"
#include "platform/engine/Engine.h"

Controller& CreateApplication(Engine& engine, ApplicationTemplates templates) {
    // Both are copied out now, because `templates` is moved into the controller below and must not
    // be read after that.
    auto menuTemplate = templates.menu;
    auto applicationComponents = templates.applicationComponents;
    auto app = std::make_unique<Node>("Application");
    app->tag = std::string(Controller::kTag);
    // The reference outlives the move of `app` further down: that passes on ownership and leaves
    // the node where it is.
    Controller& controller = app->AddComponent<Controller>(std::move(templates));
    app->AddComponent<TransactionController>();
    app->AddComponent<ConnectionState>();
    app->AddComponent<NETREK>();  // the IP fetcher's runner
    app->AddComponent<IPFetcher>();
    if (applicationComponents) applicationComponents(*app);
    engine.Instantiate(std::move(app), Layer::App);
    if (menuTemplate) {
        Node& menu = engine.Instantiate(menuTemplate(), Layer::Menu);
        menu.visible = false;  // shown after a login, or when a save file is loaded
        controller.AttachMenu(menu);
    }
    return controller;
}
