/*
 * Shows the country and the picture setting held by the Controller and writes changes of the
 * toggle back to it. The Controller is the one source of truth: Refresh copies its state into the
 * widgets every few frames, and the toggle's listener changes it at once. Closing through the
 * button starts the fade and then saves.
 */
#include "rewards/EarnCoinsSettingsBanner.h"

#include "core/BannerController.h"
#include "core/Controller.h"
#include "core/PopupFrame.h"
#include "core/SelectCountryBanner.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

std::unique_ptr<Node> EarnCoinsSettingsBanner::Template() {
    auto root = PopupFrame::Make("EarnCoinsSettingsBanner");
    Node& card = PopupFrame::Card(*root);
    card.AddChild(ui::Title("textTitle", "Earn settings"));
    card.AddChild(ui::Text("textCountryCaption", "Your country", 14, Colors::Muted));
    card.AddChild(ui::Text("textCountry", "", 18, Colors::Text, Align::Start, true));
    card.AddChild(ui::TonalButton("buttonChangeCountry", "Change country"));
    card.AddChild(ui::MakeToggle("toggleDownloadOfferImages", "Don't load offer pictures (saves data)"));
    card.AddChild(ui::MakeButton("buttonSaveAndClose", "Save and close"));
    root->AddComponent<BannerController>();
    root->AddComponent<EarnCoinsSettingsBanner>();
    return root;
}

void EarnCoinsSettingsBanner::Awake() {
    scriptController = Controller::Find(engine());
    if (scriptController) objectController = &scriptController->node();
    banner_ = node().GetComponent<BannerController>();
    Node& root = node();
    textCountry = ui::Bind<Label>(root, "textCountry");
    toggleDownloadOfferImages = ui::Bind<Toggle>(root, "toggleDownloadOfferImages");
    if (toggleDownloadOfferImages)
        toggleDownloadOfferImages->onValueChanged.AddListener([this](bool) { ToggleDownloadOfferImages(); });
    ui::OnClick(root, "buttonChangeCountry", [this] { ChangeCountry(); });
    ui::OnClick(root, "buttonSaveAndClose", [this] { SaveAndClose(); });
}

void EarnCoinsSettingsBanner::Start() {
    timer = 0;
    Refresh();
}

// Refreshes fall on counts 15, 30 and so on up to 990. The count returns to 0 at 1000, so the next
// refresh after 990 comes 25 frames later instead of 15.
void EarnCoinsSettingsBanner::Update() {
    ++timer;
    if (timer % kRefreshFrames == 0) Refresh();
    if (timer >= kTimerWrap) timer = 0;
}

void EarnCoinsSettingsBanner::Refresh() {
    if (!scriptController) return;
    const Controller& c = *scriptController;
    // Without a country name the code is shown in its place.
    if (textCountry) textCountry->text = c.countryName.empty() ? c.countryCode : c.countryName;
    // The toggle is the negation of the setting here and in ToggleDownloadOfferImages, so both
    // must change together. A value read and written back stays the same.
    if (toggleDownloadOfferImages) toggleDownloadOfferImages->isOn = !c.downloadOfferImages;
}

void EarnCoinsSettingsBanner::ChangeCountry() {
    if (!scriptController) return;
    Node* popup = scriptController->OpenPopup(PopupId::countryPicker);
    if (!popup) return;
    // The picker is opened here from the settings, so its firstSetup flag is cleared as soon as
    // the popup exists.
    if (auto* picker = popup->GetComponent<SelectCountryBanner>()) picker->firstSetup = false;
}

void EarnCoinsSettingsBanner::ToggleDownloadOfferImages() {
    if (scriptController && toggleDownloadOfferImages)
        scriptController->downloadOfferImages = !toggleDownloadOfferImages->isOn;
}

void EarnCoinsSettingsBanner::SaveAndClose() {
    if (banner_) {
        // A second tap while the popup fades saves nothing more.
        if (banner_->fadeOut) return;
        banner_->FadeOut();
    }
    // The toggle's value is already in the Controller by now. This also runs when no
    // BannerController was found.
    if (scriptController) scriptController->Save();
}
