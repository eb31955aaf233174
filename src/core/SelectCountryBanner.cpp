#include "core/SelectCountryBanner.h"

#include <fmt/format.h>

#include "core/BannerController.h"
#include "core/Controller.h"
#include "core/PopupFrame.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

std::unique_ptr<Node> SelectCountryBanner::Template() {
    auto root = PopupFrame::Make("SelectCountryBanner");
    Node& card = PopupFrame::Card(*root);
    card.AddChild(ui::Title("textTitle", "Select your country"));
    card.AddChild(ui::Text("textInfo",
                           "Offers are available by country. Choose yours so that we show you the offers you can "
                           "complete.",
                           16, Colors::DarkGrey, Align::Center));
    card.AddChild(ui::MakeDropdown("dropdown"));
    Node& buttons = card.AddChild(ui::Row("rowButtons"));
    buttons.AddChild(ui::OutlinedButton("buttonClose", "Cancel"));
    // Usable once the list is filled: before that there is nothing to confirm.
    buttons.AddChild(ui::MakeButton("buttonConfirm", "Confirm")).As<Button>()->usable = false;
    root->AddComponent<BannerController>();
    root->AddComponent<SelectCountryBanner>();
    return root;
}

void SelectCountryBanner::Awake() {
    controller_ = Controller::Find(engine());
    banner_ = node().GetComponent<BannerController>();
    textTitle = ui::Bind<Label>(node(), "textTitle");
    textInfo = ui::Bind<Label>(node(), "textInfo");
    dropdown = ui::Bind<Dropdown>(node(), "dropdown");
    buttonConfirm_ = ui::OnClick(node(), "buttonConfirm", [this] { Confirm(); });
    ui::OnClick(node(), "buttonClose", [this] { Close(); });
}

void SelectCountryBanner::Start() {
    Refresh();
}

void SelectCountryBanner::Refresh() {
    Controller* c = controller_;
    if (!c || !dropdown) return;

    std::vector<std::string> options;
    options.reserve(c->countries.size());
    for (std::size_t i = 0; i < c->countries.size(); ++i) {
        options.push_back(c->countries[i].Name);
        // The last entry of the code wins.
        if (c->countries[i].Code == c->countryCode) defaultIndex = static_cast<int>(i);
    }
    // Replaced, not appended: a second refresh must keep options and countries index for index.
    dropdown->options = std::move(options);
    dropdown->value = defaultIndex;
    if (buttonConfirm_) buttonConfirm_->usable = !c->countries.empty();

    if (!firstSetup) {
        if (textTitle) textTitle->text = "Modify country";
        if (textInfo) textInfo->text = "Modifying your country will cause some offers to stop working.";
    }
}

void SelectCountryBanner::Confirm() {
    // A second press in the frame of the first must not save and switch again.
    if (engine().IsDestroyPending(node())) return;
    Controller* c = controller_;
    if (!c) return;

    const int index = dropdown ? dropdown->value : -1;
    if (index < 0 || index >= static_cast<int>(c->countries.size())) {
        engine().platform().log.Error(
            fmt::format("No country at option {} of {}: nothing confirmed", index, c->countries.size()));
        Close();
        return;
    }

    const CountryClass::Country& country = c->countries[static_cast<std::size_t>(index)];
    c->countryCode = country.Code;
    c->countryName = country.Name;
    c->hasConfirmedCountry = 1;
    // The AdGate Media feed depends on the country: fetched again on its next display.
    c->updatedAdgatemediaOfferTime = 0;
    c->Save();
    Close();
    // Without a page to open, the user stays where the picker was opened.
    if (firstSetup && !pageRedirect.empty()) c->SwitchPage(pageRedirect);
    engine().platform().log.Debug("Country code confirmed: " + c->countryCode);
}

void SelectCountryBanner::Close() {
    if (banner_)
        banner_->OnClose();
    else
        engine().Destroy(node());
}
