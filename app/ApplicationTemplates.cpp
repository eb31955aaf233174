#include "app/ApplicationTemplates.h"

#include "account/ProfileCanvas.h"
#include "account/TutorialOfferCanvas.h"
#include "account/WelcomeCanvas.h"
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
#include "rewards/AdController.h"
#include "rewards/ChestIcons.h"
#include "rewards/ChestWonBanner.h"
#include "rewards/RateUsBanner.h"

namespace {

// What lives on the application object besides the controller: the banner
// ads, and the chest icons the won-chest popup and the chest pages show.
void AddApplicationComponents(Node& app) {
    app.AddComponent<AdController>();
    if (auto* c = app.GetComponent<Controller>()) {
        c->iconWoodChest = MakeChestIcon("WoodChest");
        c->iconIronChest = MakeChestIcon("IronChest");
        c->iconBronzeChest = MakeChestIcon("BronzeChest");
        c->iconSilverChest = MakeChestIcon("SilverChest");
        c->iconGoldChest = MakeChestIcon("GoldChest");
    }
}

// A page whose feature is still to come.
Template Placeholder(const char* page, const char* title) {
    return [page, title] { return PlaceholderCanvas::Template(page, title); };
}

}  // namespace

ApplicationTemplates MakeApplicationTemplates() {
    ApplicationTemplates t;
    PageTemplates& p = t.pages;
    p.launch = &LaunchingCanvas::Template;
    p.welcome = &WelcomeCanvas::Template;
    p.home = &HomeCanvas::Template;
    p.coins = Placeholder("coins", "Earn coins");
    p.store = Placeholder("withdraw", "Store");
    p.transactions = &TransactionsCavas::Template;
    p.profile = &ProfileCanvas::Template;
    p.tutorialOffer = &TutorialOfferCanvas::Template;
    p.listings = Placeholder("viewListings", "Listings");
    p.listing = Placeholder("viewListing", "Listing");
    p.giveaways = Placeholder("viewGiveaways", "Giveaways");
    p.withdrawPaypal = Placeholder("withdrawPaypal", "PayPal withdrawal");
    p.chest = Placeholder("chestInfo", "Chest");
    p.myOffers = Placeholder("myOffers", "My offers");
    p.adminDashboard = Placeholder("adminDashboard", "Admin dashboard");
    p.aboutUs = &AboutCanvas::Template;
    p.offersAdgatemedia = Placeholder("offersAdgatemedia", "AdGate Media offers");
    p.offersIronsource = Placeholder("offersIronsource", "ironSource offers");
    p.offersAdgem = Placeholder("offersAdgem", "AdGem offers");
    p.offersOffertoro = Placeholder("offersOffertoro", "OfferToro offers");
    p.offersAyet = Placeholder("offersAyet", "ayeT-Studios offers");
    p.offersZelvora = Placeholder("offersZelvora", "Zelvora offers");
    p.offersPollfish = Placeholder("offersPollfish", "Surveys");

    t.popups.message = &GeneralMessageBanner::Template;
    t.popups.countryPicker = &SelectCountryBanner::Template;
    t.popups.wonChest = &ChestWonBanner::Template;
    t.popups.rating = &RateUsBanner::Template;
    t.applicationComponents = &AddApplicationComponents;
    t.countryCodesFile = std::string(CountryCodesFile());
    t.menu = &MainMenu::Template;
    return t;
}
