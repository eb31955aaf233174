#pragma once
// The page and popup templates the controller creates. They are template data
// handed to the controller at start (app/ fills both tables in one place), so
// the core never depends on the feature folders, and a feature page opens
// another folder's popup by its id, never by including it.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/records/OfferClass.h"
#include "platform/engine/Node.h"

using Template = std::function<std::unique_ptr<Node>()>;

// Every page the router can open. A new page is one entry here, one row of
// the route table (ControllerRouter.cpp) and one template in app/.
enum class PageId : std::size_t {
    launching,
    welcome,
    home,
    coins,
    withdraw,
    transactions,
    inventory,
    profile,
    tutorialOffer,
    viewListings,
    viewListing,
    viewGiveaways,
    withdrawPaypal,
    chestInfo,
    myOffers,
    adminDashboard,
    aboutUs,
    offersAdgatemedia,
    offersIronsource,
    offersAdgem,
    offersOffertoro,
    offersAyet,
    offersZelvora,
    offersPollfish,
    count
};

// The name the router and the scripts know the page by ("home").
std::string_view PageName(PageId id);
std::optional<PageId> PageByName(std::string_view name);

// Popups that more than one folder opens, or that the core opens itself.
enum class PopupId : std::size_t {
    message,
    countryPicker,
    rating,
    tutorialOffer,
    balanceCalculator,
    currencyCalculator,
    referralDashboard,
    count
};

std::string_view PopupName(PopupId id);

// A fixed table of templates indexed by an id enumeration.
template <class Id>
class TemplateTable {
public:
    Template& operator[](Id id) { return slots_[static_cast<std::size_t>(id)]; }
    const Template& operator[](Id id) const { return slots_[static_cast<std::size_t>(id)]; }

private:
    std::array<Template, static_cast<std::size_t>(Id::count)> slots_;
};

using PageTemplates = TemplateTable<PageId>;

struct PopupTemplates : TemplateTable<PopupId> {
    // Handed its argument when it is created.
    std::function<std::unique_ptr<Node>(const std::string& chestType)> wonChest;
    // The offer details popup, defined with the offer it shows.
    std::function<std::unique_ptr<Node>(const OfferClass::Offer& offer)> offerInfo;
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
