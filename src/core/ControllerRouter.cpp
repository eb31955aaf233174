// Page switching, the back key and the bottom-menu highlight.

#include <array>
#include <optional>

#include <fmt/format.h>

#include "core/Controller.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"

namespace {

constexpr int kNoMenu = -1;

// One row per page, in PageId order: its name, the menu button it lights,
// the provider switch that must be on, and where the back key leads.
struct Route {
    PageId id;
    std::string_view name;
    int menuButton;                            // kNoMenu: the highlight is not changed
    std::int32_t Controller::*providerSwitch;  // null: always allowed
    std::optional<PageId> back;                // none: the back key is refused
};

using enum PageId;

constexpr std::array<Route, static_cast<std::size_t>(PageId::count)> kRoutes{{
    {launching, "launching", kNoMenu, nullptr, std::nullopt},
    {welcome, "welcome", kNoMenu, nullptr, std::nullopt},
    {home, "home", 0, nullptr, std::nullopt},
    {coins, "coins", 1, nullptr, home},
    {withdraw, "withdraw", 2, nullptr, home},
    {transactions, "transactions", 3, nullptr, home},
    {inventory, "inventory", 3, nullptr, home},
    {profile, "profile", 4, nullptr, home},
    {tutorialOffer, "tutorialOffer", kNoMenu, nullptr, coins},
    {viewListings, "viewListings", kNoMenu, nullptr, withdraw},
    {viewListing, "viewListing", kNoMenu, nullptr, std::nullopt},
    {viewGiveaways, "viewGiveaways", kNoMenu, nullptr, withdraw},
    {withdrawPaypal, "withdrawPaypal", kNoMenu, nullptr, withdraw},
    {chestInfo, "chestInfo", kNoMenu, nullptr, std::nullopt},
    {myOffers, "myOffers", kNoMenu, nullptr, coins},
    {adminDashboard, "adminDashboard", kNoMenu, nullptr, std::nullopt},
    {aboutUs, "aboutUs", kNoMenu, nullptr, home},
    {offersAdgatemedia, "offersAdgatemedia", kNoMenu, &Controller::enableAdgatemedia, coins},
    {offersIronsource, "offersIronsource", kNoMenu, &Controller::enableIronsrc, coins},
    {offersAdgem, "offersAdgem", kNoMenu, &Controller::enableAdgem, coins},
    {offersOffertoro, "offersOffertoro", kNoMenu, &Controller::enableOffertoro, coins},
    {offersAyet, "offersAyet", kNoMenu, &Controller::enableAyet, coins},
    {offersZelvora, "offersZelvora", kNoMenu, &Controller::enableZelvora, coins},
    {offersPollfish, "offersPollfish", kNoMenu, &Controller::enablePollfish, coins},
}};

constexpr bool RoutesInIdOrder() {
    for (std::size_t i = 0; i < kRoutes.size(); ++i)
        if (static_cast<std::size_t>(kRoutes[i].id) != i) return false;
    return true;
}
static_assert(RoutesInIdOrder(), "kRoutes must list every PageId once, in order");

const Route& RouteOf(PageId id) { return kRoutes[static_cast<std::size_t>(id)]; }

}  // namespace

std::string_view PageName(PageId id) { return RouteOf(id).name; }

std::optional<PageId> PageByName(std::string_view name) {
    for (const Route& r : kRoutes)
        if (r.name == name) return r.id;
    return std::nullopt;
}

void Controller::SwitchPage(const std::string& p) {
    engine().ReleaseUnusedAssets();
    const std::string previous = page;
    page = p;

    if (p == "skipTutorialOffer") {
        finishedTutorialOffer = 1;
        SetPage(templates.pages[PageId::coins]);
        Save();
        return;
    }

    const std::optional<PageId> id = PageByName(p);
    if (!id) {
        // Unknown names fall back to the home page; `page` keeps the name asked
        // for. A caller that asks for one has a typo that must not go unseen.
        platform().log.Error(fmt::format("No page named \"{}\": opening home", p));
        SetPage(templates.pages[PageId::home]);
        return;
    }
    const Route* route = &RouteOf(*id);
    if (route->providerSwitch && this->*(route->providerSwitch) == 0) {
        // The page on screen stays, so `page` goes on naming it: the back key,
        // the navigation buttons and the open popups keep working as before.
        page = previous;
        DisplayMessage("Oops!", "The offers from this provider are temporarily disabled.");
        return;
    }
    if (route->menuButton != kNoMenu) SetMenuButton(route->menuButton);
    SetPage(templates.pages[*id]);
}

void Controller::SwitchPagePrevious() {
    if (const std::optional<PageId> id = PageByName(page)) {
        if (const std::optional<PageId> back = RouteOf(*id).back) {
            SwitchPage(std::string(PageName(*back)));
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
    if (Node* current = objectPage.get()) engine().Destroy(*current);
    objectPage = Weak<Node>(engine().Instantiate(pageTemplate(), Layer::Page));
}

void Controller::SetMenuButton(int number) {
    for (Node* b : mainMenuButtons)
        if (auto* button = b->As<Button>()) button->tint = menuUnselectedColor;
    if (number >= 0 && number < static_cast<int>(mainMenuButtons.size()))
        if (auto* button = mainMenuButtons[number]->As<Button>()) button->tint = menuSelectedColor;
}
