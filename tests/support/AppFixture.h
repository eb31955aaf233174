#pragma once
// The whole application on a fake platform, stepped frame by frame.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/ApplicationTemplates.h"
#include "core/Application.h"
#include "core/Controller.h"
#include "core/PlaceholderCanvas.h"
#include "core/SaveController.h"
#include "platform/engine/Engine.h"
#include "support/FakePlatform.h"
#include "support/NodeLookup.h"
#include "support/SampleAccount.h"

class AppFixture : public ::testing::Test {
protected:
    void Launch(bool withSaveFile = false) {
        // A save file of a default record: the launch loads it and opens "home".
        if (withSaveFile) fake.storage.files["data.bin"] = SaveController().Encode();
        controller = &CreateApplication(engine, templates);
        Step(3);  // controller start, launch page, first real page
    }
    void Step(int frames = 1) { StepFrames(engine, fake.clock, frames); }

    Node* PageRoot() const {
        auto roots = engine.Roots(Layer::Page);
        return roots.empty() ? nullptr : roots.back();
    }
    // The page on screen; a test that needs one fails when none is open.
    Node& Page() const {
        if (Node* root = PageRoot()) return *root;
        FailLookup("no page is open");
    }
    // The name of the page on screen: what a placeholder page shows, or the
    // page name of a real page's root.
    std::string ShownPage() const {
        Node* root = PageRoot();
        if (!root) return "";
        if (Node* n = root->Find("textPageName")) return TextOf(*n);
        static const std::map<std::string, std::string> kPages{
            {"WelcomeCanvas", "welcome"},
            {"HomeCanvas", "home"},
            {"TransactionsCavas", "transactions"},
            {"ProfileCanvas", "profile"},
            {"TutorialOfferCanvas", "tutorialOffer"},
            {"AboutCanvas", "aboutUs"},
            {"MyOffersCanvas", "myOffers"},
            {"AdGateMediaAPI", "offersAdgatemedia"},
            {"AdGemAPI", "offersAdgem"},
            {"AyetAPI", "offersAyet"},
            {"OfferToroAPI", "offersOffertoro"},
            {"ZelvoraAPI", "offersZelvora"},
            {"PollfishAPI", "offersPollfish"},
            {"CoinsCanvas", "coins"},
            {"ChestInfoCanvas", "chestInfo"},
            {"ironSourceAPI", "offersIronsource"},
            {"WithdrawPaypalCanvas", "withdrawPaypal"},
            {"AdminDashboardCanvas", "adminDashboard"},
            {"StoreCanvas", "withdraw"},
            {"ViewListingsCanvas", "viewListings"},
            {"ViewListing", "viewListing"},
            {"ViewGiveawaysCanvas", "viewGiveaways"},
        };
        auto it = kPages.find(root->name());
        return it != kPages.end() ? it->second : root->name();
    }
    // A home page that sends nothing and opens no splash, for tests of other
    // pages that start as a returning user.
    void QuietHome() {
        templates.pages[PageId::home] = [] { return PlaceholderCanvas::Template("home", "Home"); };
    }
    std::vector<Node*> Popups() const { return engine.Roots(Layer::Popup); }
    // The open popups of that root name, from the bottom; one destroyed in
    // this frame is no longer open.
    std::vector<Node*> PopupsNamed(std::string_view name) const {
        std::vector<Node*> found;
        for (Node* p : Popups())
            if (p->name() == name && !engine.IsDestroyPending(*p)) found.push_back(p);
        return found;
    }
    // The topmost of them, or null when none is open.
    Node* FindPopup(std::string_view name) const {
        auto found = PopupsNamed(name);
        return found.empty() ? nullptr : found.back();
    }
    // The topmost of them; a test that needs one fails when none is open.
    Node& PopupNamed(std::string_view name) const {
        if (Node* found = FindPopup(name)) return *found;
        FailLookup("no open popup " + std::string(name));
    }
    // The index-th open popup from the bottom, in creation order.
    Node& PopupAt(std::size_t index) const {
        auto popups = Popups();
        if (index < popups.size()) return *popups[index];
        FailLookup("no popup [" + std::to_string(index) + "]: " + std::to_string(popups.size()) + " open");
    }
    int SelectedMenuButton() const {
        int selected = -1;
        for (size_t i = 0; i < controller->mainMenuButtons.size(); ++i)
            if (WidgetOf<Button>(controller->mainMenuButtons[i]).tint == controller->menuSelectedColor)
                selected = static_cast<int>(i);
        return selected;
    }

    // What Launch() hands the app; a test may swap in the page it exercises.
    ApplicationTemplates templates = MakeApplicationTemplates();
    FakePlatform fake;
    Engine engine{fake.platform};
    Controller* controller = nullptr;
};
