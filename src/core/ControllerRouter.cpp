// Page switching, the back key and the bottom-menu highlight.

#include <array>

#include <fmt/format.h>

#include "core/Controller.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"

namespace {

struct Route {
    std::string_view name;
    Template PageTemplates::*pageTemplate;
    int menuButton;                           // -1: the highlight is not changed
    std::int32_t Controller::*providerSwitch;  // null: always allowed
};

constexpr int kNoMenu = -1;

const std::array kRoutes{
    Route{"launching", &PageTemplates::launch, kNoMenu, nullptr},
    Route{"welcome", &PageTemplates::welcome, kNoMenu, nullptr},
    Route{"home", &PageTemplates::home, 0, nullptr},
    Route{"coins", &PageTemplates::coins, 1, nullptr},
    Route{"withdraw", &PageTemplates::store, 2, nullptr},
    Route{"transactions", &PageTemplates::transactions, 3, nullptr},
    Route{"inventory", &PageTemplates::transactions, 3, nullptr},
    Route{"profile", &PageTemplates::profile, 4, nullptr},
    Route{"tutorialOffer", &PageTemplates::tutorialOffer, kNoMenu, nullptr},
    Route{"viewListings", &PageTemplates::listings, kNoMenu, nullptr},
    Route{"viewListing", &PageTemplates::listing, kNoMenu, nullptr},
    Route{"viewGiveaways", &PageTemplates::giveaways, kNoMenu, nullptr},
    Route{"withdrawPaypal", &PageTemplates::withdrawPaypal, kNoMenu, nullptr},
    Route{"chestInfo", &PageTemplates::chest, kNoMenu, nullptr},
    Route{"myOffers", &PageTemplates::myOffers, kNoMenu, nullptr},
    Route{"adminDashboard", &PageTemplates::adminDashboard, kNoMenu, nullptr},
    Route{"aboutUs", &PageTemplates::aboutUs, kNoMenu, nullptr},
    Route{"offersAdgatemedia", &PageTemplates::offersAdgatemedia, kNoMenu, &Controller::enableAdgatemedia},
    Route{"offersIronsource", &PageTemplates::offersIronsource, kNoMenu, &Controller::enableIronsrc},
    Route{"offersAdgem", &PageTemplates::offersAdgem, kNoMenu, &Controller::enableAdgem},
    Route{"offersOffertoro", &PageTemplates::offersOffertoro, kNoMenu, &Controller::enableOffertoro},
    Route{"offersAyet", &PageTemplates::offersAyet, kNoMenu, &Controller::enableAyet},
    Route{"offersZelvora", &PageTemplates::offersZelvora, kNoMenu, &Controller::enableZelvora},
    Route{"offersPollfish", &PageTemplates::offersPollfish, kNoMenu, &Controller::enablePollfish},
};

const Route* FindRoute(std::string_view name) {
    for (const Route& r : kRoutes)
        if (r.name == name) return &r;
    return nullptr;
}

// Where the back key leads from each page; pages not listed refuse it.
struct BackRoute {
    std::string_view from;
    std::string_view to;
};

constexpr std::array kBackRoutes{
    BackRoute{"coins", "home"},
    BackRoute{"withdraw", "home"},
    BackRoute{"transactions", "home"},
    BackRoute{"inventory", "home"},
    BackRoute{"profile", "home"},
    BackRoute{"aboutUs", "home"},
    BackRoute{"offersAdgatemedia", "coins"},
    BackRoute{"offersIronsource", "coins"},
    BackRoute{"offersAdgem", "coins"},
    BackRoute{"offersOffertoro", "coins"},
    BackRoute{"offersAyet", "coins"},
    BackRoute{"offersZelvora", "coins"},
    BackRoute{"offersPollfish", "coins"},
    BackRoute{"myOffers", "coins"},
    BackRoute{"tutorialOffer", "coins"},
    BackRoute{"viewListings", "withdraw"},
    BackRoute{"viewGiveaways", "withdraw"},
    BackRoute{"withdrawPaypal", "withdraw"},
};

}  // namespace

void Controller::SwitchPage(const std::string& p) {
    engine().ReleaseUnusedAssets();
    const std::string previous = page;
    page = p;

    if (p == "skipTutorialOffer") {
        finishedTutorialOffer = 1;
        SetPage(templates.pages.coins);
        Save();
        return;
    }

    const Route* route = FindRoute(p);
    if (!route) {
        // Unknown names fall back to the home page; `page` keeps the name asked for.
        SetPage(templates.pages.home);
        return;
    }
    if (route->providerSwitch && this->*(route->providerSwitch) == 0) {
        // The page on screen stays, so `page` goes on naming it: the back key,
        // the navigation buttons and the open popups keep working as before.
        page = previous;
        DisplayMessage("Oops!", "The offers from this provider are temporarily disabled.");
        return;
    }
    if (route->menuButton != kNoMenu) SetMenuButton(route->menuButton);
    SetPage(templates.pages.*(route->pageTemplate));
}

void Controller::SwitchPagePrevious() {
    for (const BackRoute& r : kBackRoutes) {
        if (r.from == page) {
            SwitchPage(std::string(r.to));
            return;
        }
    }
    platform().log.Debug("Back key not allowed on this page.");
}

void Controller::SetPage(const Template& pageTemplate) {
    if (!pageTemplate) {
        platform().log.Error(fmt::format("No template for page \"{}\"", page));
        return;
    }
    if (objectPage) engine().Destroy(*objectPage);
    objectPage = &engine().Instantiate(pageTemplate(), Layer::Page);
}

void Controller::SetMenuButton(int number) {
    for (Node* b : mainMenuButtons)
        if (auto* button = b->As<Button>()) button->tint = menuUnselectedColor;
    if (number >= 0 && number < static_cast<int>(mainMenuButtons.size()))
        if (auto* button = mainMenuButtons[number]->As<Button>()) button->tint = menuSelectedColor;
}
