#include "app/ApplicationTemplates.h"

#include "core/AboutCanvas.h"
#include "core/GeneralMessageBanner.h"
#include "core/LaunchingCanvas.h"
#include "core/MainMenu.h"
#include "core/PlaceholderCanvas.h"

namespace {

// A page whose feature is still to come.
Template Placeholder(const char* page, const char* title) {
    return [page, title] { return PlaceholderCanvas::Template(page, title); };
}

}  // namespace

ApplicationTemplates MakeApplicationTemplates() {
    ApplicationTemplates t;
    PageTemplates& p = t.pages;
    p.launch = &LaunchingCanvas::Template;
    p.welcome = Placeholder("welcome", "Welcome");
    p.home = Placeholder("home", "Home");
    p.coins = Placeholder("coins", "Earn coins");
    p.store = Placeholder("withdraw", "Store");
    p.transactions = Placeholder("transactions", "History");
    // The profile page leads to the about page.
    p.profile = [] { return PlaceholderCanvas::Template("profile", "Profile", {{"navAboutUs", "About us", "aboutUs"}}); };
    p.tutorialOffer = Placeholder("tutorialOffer", "Tutorial offer");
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
    t.menu = &MainMenu::Template;
    return t;
}
