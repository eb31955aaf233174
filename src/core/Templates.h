#pragma once
// The page and popup templates the controller creates by name. They are
// template data handed to the controller at start (app/ registers every page
// in one place), so the core never depends on the feature folders.

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Node.h"

using Template = std::function<std::unique_ptr<Node>()>;

struct PageTemplates {
    Template launch, welcome, home, coins, store, transactions, profile, tutorialOffer;
    Template listings, listing, giveaways, withdrawPaypal, chest, myOffers, adminDashboard, aboutUs;
    Template offersAdgatemedia, offersIronsource, offersAdgem, offersOffertoro, offersAyet, offersZelvora,
        offersPollfish;
};

struct PopupTemplates {
    Template message, countryPicker, rating;
    // Popups that are handed their argument when they are created.
    std::function<std::unique_ptr<Node>(const std::string& chestType)> wonChest;
};

struct ApplicationTemplates {
    PageTemplates pages;
    PopupTemplates popups;
    // The bottom menu: a root whose first child is the menu bar; its five
    // buttons are named "mainMenuButtons".
    Template menu;
    // The country list shipped with the app: a JSON array of {Code, Name}.
    std::string countryCodesFile;
    // Adds the components of the feature folders that live on the
    // application object for the whole run (the banner-ad component).
    std::function<void(Node& application)> applicationComponents;
};
