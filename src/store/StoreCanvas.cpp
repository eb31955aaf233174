/*
 * Builds the store page with its two tabs and turns button presses into page switches or a popup.
 * The category table drives both Template, which creates the buttons, and Awake, which attaches
 * the clicks by the same names. Awake has to come before Start, because Start hands the nodes
 * found there to the tab strip. A flag in the controller lets another part of the program have the
 * page open on the delivery tab.
 */
#include "store/StoreCanvas.h"

#include <array>

#include "core/BannerController.h"
#include "core/Controller.h"
#include "core/PageFrame.h"
#include "core/PopupFrame.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"
#include "store/DeliveryStatusPanel.h"

namespace {

// The button string is the node's name, used to create the button and to find it again, and it
// also ends the name of the hint below. It therefore has to be unique on the page.
struct Category {
    const char* type;  // the listing type word the listings page shows
    const char* button;
    const char* label;
    const char* hint;
};

constexpr std::array kCategories{
    Category{"withdraw", "buttonViewListingsWithdraw", "Payment options", "Cash out to your account"},
    Category{"giftcode", "buttonViewListingsGiftcode", "Gift codes", "Codes for shops and services"},
    Category{"mystery", "buttonViewListingsMystery", "Mystery boxes", "One box, one of its prizes"},
    Category{"game", "buttonViewListingsGame", "Games", "Games and in-game items"},
};

// The order matters: Start pairs these tabs by position with the categories form and the delivery
// form, and selects the delivery tab as index 1.
constexpr std::array<const char*, 2> kTabLabels{"Categories", "Delivery Status"};

}  // namespace

std::unique_ptr<Node> StoreCanvas::Template() {
    auto root = PageFrame::Make("StoreCanvas");
    Node& body = PageFrame::Body(*root);
    body.AddChild(ui::Title("textTitle", "Store"));

    Node& tabs = body.AddChild(ui::Row("panelMenuButtons", 6));
    // The tab buttons share one name, and Awake collects them as a list whose positions become the
    // tab indexes.
    for (const char* label : kTabLabels)
        tabs.AddChild(ui::MakeButton("menuButtons", label, kMenuButtonUnselectedColor, kMenuButtonTextUnselectedColor));

    Node& categories = TabStrip::AddForm(body, "formCategories", true);
    Node& listings = categories.AddChild(ui::Card("panelCategories"));
    listings.AddChild(ui::Text("textCategoriesTitle", "Spend your coins", 18, Colors::Text, Align::Start, true));
    for (const Category& c : kCategories) {
        listings.AddChild(ui::TonalButton(c.button, c.label));
        listings.AddChild(ui::Text(std::string("textHint") + c.button, c.hint, 14, Colors::Muted, Align::Center));
    }
    Node& more = categories.AddChild(ui::Card("panelMore"));
    more.AddChild(ui::Text("textMoreTitle", "More ways to spend", 18, Colors::Text, Align::Start, true));
    more.AddChild(ui::TonalButton("navViewGiveaways", "Giveaways"));
    more.AddChild(ui::TonalButton("navWithdrawPaypal", "Withdraw to PayPal"));
    categories.AddChild(ui::OutlinedButton("buttonViewDeliveryInfo", "How delivery works"));

    Node& delivery = TabStrip::AddForm(body, "formDeliveryStatus", false);
    DeliveryStatusPanel::Build(delivery);

    // The component keeps the function and not a finished popup, so each press of the delivery
    // button builds a new one.
    root->AddComponent<StoreCanvas>().deliveryInfoBannerTemplate = &StoreCanvas::DeliveryInfoTemplate;
    return root;
}

std::unique_ptr<Node> StoreCanvas::DeliveryInfoTemplate() {
    auto root = PopupFrame::Make("DeliveryInfoBanner");
    Node& card = PopupFrame::Card(*root);
    card.AddChild(ui::Title("textTitle", "Delivery"));
    card.AddChild(ui::Text("textDeliveryInfo",
                           "Every order is reviewed first, then approved and sent to your e-mail address. Each "
                           "listing says how long its delivery takes; follow your orders under Delivery Status.",
                           16, Colors::DarkGrey));
    card.AddChild(ui::OutlinedButton("buttonClose", "Close"));
    BannerController& banner = root->AddComponent<BannerController>();
    // The capture refers to the component itself, not to the local name, so it stays valid after
    // this function returns. The component belongs to the same popup as the button that uses it.
    ui::OnClick(*root, "buttonClose", [&banner] { banner.FadeOut(); });
    return root;
}

void StoreCanvas::Awake() {
    controller_ = Controller::Find(engine());
    Node& root = node();
    menuButtons = ui::BindAll<Node>(root, "menuButtons");
    formCategories = ui::Bind<Node>(root, "formCategories");
    formDeliveryStatus = ui::Bind<Node>(root, "formDeliveryStatus");
    // The index is captured by value, so each listener keeps its own tab number after the loop has
    // moved on.
    for (std::size_t i = 0; i < menuButtons.size(); ++i)
        if (auto* b = menuButtons[i]->As<Button>())
            b->onClick.AddListener([this, i] { SelectMenuButton(static_cast<int>(i)); });
    for (const Category& c : kCategories) {
        const std::string type = c.type;
        ui::OnClick(root, c.button, [this, type] { ViewListings(type); });
    }
    ui::OnClick(root, "navViewGiveaways", [this] {
        if (controller_) controller_->SwitchPage("viewGiveaways");
    });
    ui::OnClick(root, "navWithdrawPaypal", [this] {
        if (controller_) controller_->SwitchPage("withdrawPaypal");
    });
    ui::OnClick(root, "buttonViewDeliveryInfo", [this] { ViewDeliveryInfo(); });
}

// Colours are taken from the members and not from the constants, so values set on the component
// before Start take effect. Without a controller the tabs still work, but a requested delivery tab
// cannot be known.
void StoreCanvas::Start() {
    tabs_ = TabStrip({menuButtons.begin(), menuButtons.end()}, {formCategories, formDeliveryStatus},
                     {menuButtonUnselectedColor, menuButtonSelectedColor, menuButtonTextUnselectedColor,
                      menuButtonTextSelectedColor},
                     currentPageIndex);
    // The template shows the categories; paint its tab as the one shown.
    SelectMenuButton(currentPageIndex);
    if (!controller_) {
        engine().platform().log.Error("StoreCanvas: no controller");
        return;
    }
    if (controller_->openDeliveryStatusPanel) {
        // The request counts once: clearing the flag lets the next ordinary visit open on the
        // categories.
        controller_->openDeliveryStatusPanel = false;
        SelectMenuButton(1);
    }
}

// The index is read back from the strip instead of being copied from the argument, so
// currentPageIndex agrees with what the strip holds.
void StoreCanvas::SelectMenuButton(int index) {
    tabs_.SelectMenuButton(index);
    currentPageIndex = tabs_.currentPageIndex;
}

void StoreCanvas::DisablePages() {
    tabs_.DisablePages();
}

void StoreCanvas::ViewListings(const std::string& type) {
    if (!controller_) return;
    // The type is stored only after the switch has been requested, so this order relies on the
    // listings page reading viewListings after SwitchPage has returned.
    controller_->SwitchPage("viewListings");
    controller_->viewListings = type;
}

// The new popup is handed over to the engine and no pointer to it is kept; its own Close button
// fades it out.
void StoreCanvas::ViewDeliveryInfo() {
    if (deliveryInfoBannerTemplate) engine().Instantiate(deliveryInfoBannerTemplate(), Layer::Popup);
}
