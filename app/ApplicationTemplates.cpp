/*
 * Collects in one value what the application is assembled from: page and popup builders, the hook
 * that equips the application node, the country list text and the menu. Nothing is built while the
 * value is filled, because the entries are functions that the holder calls later. Pages and popups
 * are entered under their ids, except for two popups that have members of their own. The hook
 * relies on the application node already carrying its controller, since it stores the chest icons
 * there.
 */
#include "app/ApplicationTemplates.h"

#include "account/ProfileCanvas.h"
#include "account/TutorialOfferBanner.h"
#include "account/TutorialOfferCanvas.h"
#include "account/WelcomeCanvas.h"
#include "admin/AdminDashboardCanvas.h"
#include "app/CountryList.h"
#include "core/AboutCanvas.h"
#include "core/Controller.h"
#include "core/GeneralMessageBanner.h"
#include "core/LaunchingCanvas.h"
#include "core/MainMenu.h"
#include "core/PlaceholderCanvas.h"
#include "core/SelectCountryBanner.h"
#include "home/HomeCanvas.h"
#include "home/TransactionsCavas.h"
#include "offers/AdGateMediaAPI.h"
#include "offers/AdGemAPI.h"
#include "offers/AyetAPI.h"
#include "offers/MyOffersCanvas.h"
#include "offers/OfferInfoBanner.h"
#include "offers/OfferToroAPI.h"
#include "offers/PollfishAPI.h"
#include "offers/ZelvoraAPI.h"
#include "rewards/AdController.h"
#include "rewards/BalanceCalculatorBanner.h"
#include "rewards/ChestIcons.h"
#include "rewards/ChestInfoCanvas.h"
#include "rewards/ChestWonBanner.h"
#include "rewards/CoinsCanvas.h"
#include "rewards/CurrencyCalculateBanner.h"
#include "rewards/RateUsBanner.h"
#include "rewards/ReferralDashboardBanner.h"
#include "rewards/ironSourceAPI.h"
#include "rewards/ironSourceController.h"
#include "store/StoreCanvas.h"
#include "store/ViewGiveawaysCanvas.h"
#include "store/ViewListing.h"
#include "store/ViewListingsCanvas.h"
#include "store/WithdrawPaypalCanvas.h"

namespace {

// What lives on the application object besides the controller: the banner
// ads, the ad events, and the chest icons the won-chest popup and the chest
// pages show.
void AddApplicationComponents(Node& app) {
    // Runs when the holder of the templates calls it with the application's node, not while the
    // table is being filled.
    app.AddComponent<AdController>();
    app.AddComponent<ironSourceController>();
    // The controller is looked up, not added, so it has to be on the node before this runs.
    // Without one the icons are skipped, while the two components above stay added.
    if (auto* c = app.GetComponent<Controller>()) {
        c->iconWoodChest = MakeChestIcon("WoodChest");
        c->iconIronChest = MakeChestIcon("IronChest");
        c->iconBronzeChest = MakeChestIcon("BronzeChest");
        c->iconSilverChest = MakeChestIcon("SilverChest");
        c->iconGoldChest = MakeChestIcon("GoldChest");
    }
}

// A page whose feature is still to come.
Template Placeholder(PageId page, const char* title) {
    return [page, title] { return PlaceholderCanvas::Template(std::string(PageName(page)), title); };
}

}  // namespace

ApplicationTemplates MakeApplicationTemplates() {
    ApplicationTemplates t;
    // A reference into t, as is u below: filling a copy instead would leave the returned value
    // empty.
    PageTemplates& p = t.pages;
    // Each entry is the address of a Template function, not its result, so no page exists until
    // the entry is called. A page id without a line here gets no entry from this function.
    p[PageId::launching] = &LaunchingCanvas::Template;
    p[PageId::welcome] = &WelcomeCanvas::Template;
    p[PageId::home] = &HomeCanvas::Template;
    p[PageId::coins] = &CoinsCanvas::Template;
    p[PageId::withdraw] = &StoreCanvas::Template;
    p[PageId::transactions] = &TransactionsCavas::Template;
    // The same template as for the transactions page, so a change to TransactionsCavas shows on
    // both pages.
    p[PageId::inventory] = &TransactionsCavas::Template;
    p[PageId::profile] = &ProfileCanvas::Template;
    p[PageId::tutorialOffer] = &TutorialOfferCanvas::Template;
    p[PageId::viewListings] = &ViewListingsCanvas::Template;
    p[PageId::viewListing] = &ViewListing::Template;
    p[PageId::viewGiveaways] = &ViewGiveawaysCanvas::Template;
    p[PageId::withdrawPaypal] = &WithdrawPaypalCanvas::Template;
    p[PageId::chestInfo] = &ChestInfoCanvas::Template;
    p[PageId::myOffers] = &MyOffersCanvas::Template;
    p[PageId::adminDashboard] = &AdminDashboardCanvas::Template;
    p[PageId::aboutUs] = &AboutCanvas::Template;
    p[PageId::offersAdgatemedia] = &AdGateMediaAPI::Template;
    p[PageId::offersIronsource] = &ironSourceAPI::Template;
    p[PageId::offersAdgem] = &AdGemAPI::Template;
    p[PageId::offersOffertoro] = &OfferToroAPI::Template;
    p[PageId::offersAyet] = &AyetAPI::Template;
    p[PageId::offersZelvora] = &ZelvoraAPI::Template;
    p[PageId::offersPollfish] = &PollfishAPI::Template;

    PopupTemplates& u = t.popups;
    u[PopupId::message] = &GeneralMessageBanner::Template;
    u[PopupId::countryPicker] = &SelectCountryBanner::Template;
    u[PopupId::rating] = &RateUsBanner::Template;
    u[PopupId::tutorialOffer] = &TutorialOfferBanner::Template;
    u[PopupId::balanceCalculator] = &BalanceCalculatorBanner::Template;
    u[PopupId::currencyCalculator] = &CurrencyCalculateBanner::Template;
    u[PopupId::referralDashboard] = &ReferralDashboardBanner::Template;
    // This popup and the next are assigned to members, not entered under a PopupId, so looking
    // through the ids does not find them.
    u.wonChest = &ChestWonBanner::Template;
    u.offerInfo = &OfferInfoBanner::Template;
    t.applicationComponents = &AddApplicationComponents;
    // The source is a string_view; the explicit string gives the returned value a copy of its own.
    t.countryCodesFile = std::string(CountryCodesFile());
    t.menu = &MainMenu::Template;
    return t;
}
