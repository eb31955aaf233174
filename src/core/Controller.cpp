#include "core/Controller.h"

#include <fmt/format.h>

#include "core/BannerAdController.h"
#include "core/GeneralMessageBanner.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Bind.h"

Controller::Controller(ApplicationTemplates t) : templates(std::move(t)) {}

Controller* Controller::Find(Engine& engine) {
    Node* app = engine.FindWithTag(kTag);
    return app ? app->GetComponent<Controller>() : nullptr;
}

Platform& Controller::platform() const {
    return engine().platform();
}

void Controller::Awake() {
    // As soon as the application object exists: vertical sync, 60 frames a second.
    engine().frameSettings().vSyncCount = 1;
    engine().frameSettings().targetFrameRate = 60;
    ironSrcAppKey = platform().settings.ads.ironsource_app_key;
    // The setting is where a run starts; the profile's switch changes the look for the run.
    engine().frameSettings().darkTheme = platform().settings.app.theme == "dark";
}

void Controller::Start() {
    // Keep the system bars: the app never runs full screen.
    engine().frameSettings().fullScreen = false;
    page = "launching";
    SwitchPage("launching");
    GetGoogleAdvertisingID();
}

void Controller::Update() {
    timer = timer + 1 > 3599 ? 0 : timer + 1;
    if (engine().BackKeyDown()) SwitchPagePrevious();
}

void Controller::AttachMenu(Node& menu) {
    menuCanvas = &menu;
    mainMenuButtons = ui::BindAll<Node>(menu, "mainMenuButtons");
}

std::int32_t Controller::GetUnix() const {
    return platform().clock.UnixSeconds();
}

void Controller::AddTransaction(OfferClass::Transaction transaction) {
    transactions.insert(transactions.begin(), std::move(transaction));
}

bool Controller::GetChestUpdates(std::int32_t rWood, std::int32_t rIron, std::int32_t rBronze, std::int32_t rSilver,
                                 std::int32_t rGold) {
    // The order matters: one popup at most, the first growing type wins.
    const char* type = nullptr;
    if (ironChests < rIron)
        type = "IronChest";
    else if (woodChests < rWood)
        type = "WoodChest";
    else if (bronzeChests < rBronze)
        type = "BronzeChest";
    else if (silverChests < rSilver)
        type = "SilverChest";
    else if (goldChests < rGold)
        type = "GoldChest";
    if (!type) return true;
    DisplayWonChest(type);
    return false;
}

void Controller::DisplayWonChest(const std::string& type) {
    // The won-chest popup comes with the chests page; until then the type is
    // announced in the debug log only.
    if (!templates.popups.wonChest) {
        platform().log.Debug(fmt::format("Won chest: {}", type));
        return;
    }
    engine().Instantiate(templates.popups.wonChest(type), Layer::Popup);
}

Node* Controller::DisplayOfferInfo(const OfferClass::Offer& record) {
    if (!templates.popups.offerInfo) {
        platform().log.Error("No template for popup \"offerInfo\"");
        return nullptr;
    }
    return &engine().Instantiate(templates.popups.offerInfo(record), Layer::Popup);
}

void Controller::AuthFinished() {
    if (adController) adController->RequestBanner();
}

void Controller::DisplayRatingBanner() {
    OpenPopup(PopupId::rating);
}

Node* Controller::OpenPopup(PopupId id) {
    const Template& popupTemplate = templates.popups[id];
    if (!popupTemplate) {
        platform().log.Error(fmt::format("No template for popup \"{}\"", PopupName(id)));
        return nullptr;
    }
    return &engine().Instantiate(popupTemplate(), Layer::Popup);
}

void Controller::DisplayMessage(const std::string& title, const std::string& message) {
    Node* popup = OpenPopup(PopupId::message);
    if (!popup) return;
    if (auto* banner = popup->GetComponent<GeneralMessageBanner>()) banner->Display(title, message);
}
