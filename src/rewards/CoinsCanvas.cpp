/*
 * Builds the coins page and routes its buttons to other pages, popups, links and one backend
 * request. Template creates the nodes by name, Awake binds them and connects the clicks, and Start
 * hands the tab buttons and forms to a TabStrip. Offerwall clicks pass through a country check
 * that can open a picker first. The welcome reward is requested by a click, and its answer is
 * picked up later by Update, which passes the status word to HandleResponse. Most handlers rely on
 * the Controller found in Awake and do nothing without it.
 */
#include "rewards/CoinsCanvas.h"

#include <array>
#include <string_view>

#include "core/BannerButton.h"
#include "core/Controller.h"
#include "core/PageFrame.h"
#include "core/SelectCountryBanner.h"
#include "net/Intents.h"
#include "net/NETREK.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"
#include "rewards/ChestsCanvas.h"
#include "rewards/CoinsCanvasReferralPanel.h"
#include "rewards/EarnCoinsSettingsBanner.h"
#include "rewards/PromoCodeBanner.h"
#include "rewards/PromotionalCodeBanner.h"
#include "rewards/ironSourceController.h"

namespace {

// SupportAddress strips this prefix for display, and SendUsAMessage puts it back to form the link.
constexpr std::string_view kMailto = "mailto:";

// One offerwall button with its hint. The word is also part of node names, so "Adgem" gives the
// button "buttonViewOffers" + "Adgem", the hint "textHintAdgem" and the page "offersAdgem";
// changing it changes all three.
struct Provider {
    const char* word;  // completes the page name: "offers" + word
    const char* label;
    const char* hint;
};

constexpr std::array kProviders{
    Provider{"Adgatemedia", "AdGate Media", "Apps, games and sign-ups"},
    Provider{"Adgem", "AdGem", "Play games, reach levels"},
    Provider{"Offertoro", "OfferToro", "Quick tasks and free trials"},
    Provider{"Ayet", "ayeT-Studios", "Apps and games"},
    Provider{"Zelvora", "Zelvora", "Our own hand-picked offers"},
    Provider{"Pollfish", "Surveys", "Share your opinion in short surveys"},
    Provider{"Ironsource", "ironSource offerwall", "Offers in your browser"},
};

// The order matters: a tab's position selects its form, so it has to match the list of forms given
// to the TabStrip in Start. Chests is index 1 in both.
constexpr std::array<const char*, 4> kTabLabels{"Offerwalls", "Chests", "Codes", "Referral"};

// Returns the node it was given, so a child can be hidden in the same expression that adds it.
Node& Hidden(Node& node) {
    node.visible = false;
    return node;
}

}  // namespace

// Builds the whole page as a detached tree owned by the caller. Nodes that Awake looks up are
// found by name, so a name changed here must be changed there as well.
std::unique_ptr<Node> CoinsCanvas::Template() {
    auto root = PageFrame::Make("CoinsCanvas");
    Node& body = PageFrame::Body(*root);
    body.AddChild(ui::Title("textTitle", "Earn coins"));

    // Above the tabs, so every tab shows it while the reward is unclaimed.
    Node& welcome = Hidden(body.AddChild(ui::Card("panelWelcomeReward")));
    welcome.AddChild(
        ui::Text("textWelcomeRewardTitle", "A welcome gift for you", 18, Colors::Text, Align::Start, true));
    welcome.AddChild(
        ui::Text("textWelcomeReward", "Claim a free Wood Chest and see what it holds.", 16, Colors::DarkGrey));
    welcome.AddChild(ui::MakeButton("buttonRequestFreeWoodChest", "Claim free Wood Chest"));

    Node& tabs = body.AddChild(ui::Row("panelMenuButtons", 6));
    for (const char* label : kTabLabels) {
        // The four tabs share one name on purpose: Awake collects them as a list with BindAll and
        // tells them apart by position.
        Node& tab = tabs.AddChild(
            ui::MakeButton("menuButtons", label, kMenuButtonUnselectedColor, kMenuButtonTextUnselectedColor));
        if (Label* l = ui::ButtonLabel(tab)) l->fontSize = 14;
    }

    Node& offerwalls = TabStrip::AddForm(body, "formOfferwalls", true);
    Node& walls = offerwalls.AddChild(ui::Card("panelOfferwalls"));
    walls.AddChild(ui::Text("textOfferwallsTitle", "Offerwalls", 18, Colors::Text, Align::Start, true));
    for (const Provider& p : kProviders) {
        walls.AddChild(ui::TonalButton(std::string("buttonViewOffers") + p.word, p.label));
        walls.AddChild(ui::Text(std::string("textHint") + p.word, p.hint, 14, Colors::Muted, Align::Center));
    }
    Node& video = offerwalls.AddChild(ui::Card("panelRewardedVideo"));
    video.AddChild(ui::Text("textRewardedVideoTitle", "Watch and earn", 18, Colors::Text, Align::Start, true));
    video.AddChild(ui::Text("textRewardedVideo",
                            "Watch a short video to the end; the coins arrive with your next update.", 16,
                            Colors::DarkGrey));
    video.AddChild(ui::TonalButton("buttonViewRewardedAdIronsource", "Watch a video"));
    offerwalls.AddChild(ui::OutlinedButton("buttonOpenSettings", "Earn settings"));

    Node& chests = TabStrip::AddForm(body, "formChests", false);
    ChestsCanvas::Build(chests);

    Node& codes = TabStrip::AddForm(body, "formPromocodes", false);
    Node& promo = codes.AddChild(ui::Card("panelPromoCode"));
    promo.AddChild(ui::Text("textPromoCodeTitle", "Promotional codes", 18, Colors::Text, Align::Start, true));
    promo.AddChild(ui::Text("textPromoCode", "Got a code from us? Redeem it for coins.", 16, Colors::DarkGrey));
    // BannerButton receives the popup's template, so this button and the referral code one need no
    // click handler in Awake.
    promo.AddChild(ui::TonalButton("buttonEnterPromoCode", "Enter a promo code"))
        .AddComponent<BannerButton>(&PromotionalCodeBanner::Template);

    Node& referral = TabStrip::AddForm(body, "formReferral", false);
    Node& code = referral.AddChild(ui::Card("panelReferralCode"));
    code.AddChild(ui::Text("textReferralCodeTitle", "Invited by a friend?", 18, Colors::Text, Align::Start, true));
    code.AddChild(
        ui::Text("textEnterReferralCode", "Enter their referral code once to thank them.", 16, Colors::DarkGrey));
    code.AddChild(ui::TonalButton("buttonEnterReferralCode", "Enter a referral code"))
        .AddComponent<BannerButton>(&PromoCodeBanner::Template);
    CoinsCanvasReferralPanel::Build(referral);

    Node& contact = body.AddChild(ui::Card("panelContact"));
    contact.AddChild(ui::Text("textContactTitle", "Stay in touch", 18, Colors::Text, Align::Start, true));
    Node& social = contact.AddChild(ui::Row("rowSocial"));
    social.AddChild(ui::LinkButton("buttonOpenInstagram", "Instagram"));
    social.AddChild(ui::LinkButton("buttonOpenTikTok", "TikTok"));
    Node& mail = contact.AddChild(ui::Row("rowMail"));
    mail.AddChild(ui::LinkButton("buttonAdvertiseWithUs", "Advertise with us"));
    mail.AddChild(ui::LinkButton("buttonSendUsAMessage", "Send us a message"));

    // Placed on the same root as CoinsCanvas, because Awake fetches it from its own node.
    root->AddComponent<NETREK>();
    root->AddComponent<CoinsCanvas>().earnCoinsSettingsBannerTemplate = &EarnCoinsSettingsBanner::Template;
    return root;
}

void CoinsCanvas::Awake() {
    scriptController = Controller::Find(engine());
    // The ad component is looked up on the Controller's node, so that node is kept for
    // ViewRewardedAd.
    if (scriptController) objectController = &scriptController->node();
    // RequestFreeWoodChest dereferences SV unchecked, so it is filled before any click is
    // connected.
    SV.emplace(StringValidator::For(engine().platform()));
    netrek = node().GetComponent<NETREK>();

    Node& root = node();
    menuButtons = ui::BindAll<Node>(root, "menuButtons");
    formOfferwalls = ui::Bind<Node>(root, "formOfferwalls");
    formChests = ui::Bind<Node>(root, "formChests");
    formPromocodes = ui::Bind<Node>(root, "formPromocodes");
    formReferral = ui::Bind<Node>(root, "formReferral");
    panelWelcomeReward = ui::Bind<Node>(root, "panelWelcomeReward");
    panelReferralCode = ui::Bind<Node>(root, "panelReferralCode");

    // Each listener captures its own copy of i, so the third button keeps calling
    // SelectMenuButton(2) after the loop has ended.
    for (std::size_t i = 0; i < menuButtons.size(); ++i)
        if (auto* b = menuButtons[i]->As<Button>())
            b->onClick.AddListener([this, i] { SelectMenuButton(static_cast<int>(i)); });
    for (const Provider& p : kProviders) {
        const std::string word = p.word;
        ui::OnClick(root, "buttonViewOffers" + word, [this, word] { ViewOffers(word); });
    }
    ui::OnClick(root, "buttonViewRewardedAdIronsource", [this] { ViewRewardedAd("Ironsource"); });
    // The returned button is kept so that RequestFreeWoodChest can make it unusable.
    buttonRequestFreeWoodChest_ = ui::OnClick(root, "buttonRequestFreeWoodChest", [this] { RequestFreeWoodChest(); });
    ui::OnClick(root, "buttonOpenSettings", [this] { OpenSettings(); });
    ui::OnClick(root, "buttonOpenInstagram", [this] { OpenInstagram(); });
    ui::OnClick(root, "buttonOpenTikTok", [this] { OpenTikTok(); });
    ui::OnClick(root, "buttonAdvertiseWithUs", [this] { AdvertiseWithUs(); });
    ui::OnClick(root, "buttonSendUsAMessage", [this] { SendUsAMessage(); });
}

// Without a Controller the tabs are never set up and no tab is selected; the error in the log is
// the only sign.
void CoinsCanvas::Start() {
    if (!scriptController) {
        engine().platform().log.Error("CoinsCanvas: no controller");
        return;
    }
    // DisablePages walks the forms in this order.
    tabs_ =
        TabStrip({menuButtons.begin(), menuButtons.end()}, {formOfferwalls, formChests, formPromocodes, formReferral},
                 {menuButtonUnselectedColor, menuButtonSelectedColor, menuButtonTextUnselectedColor,
                  menuButtonTextSelectedColor},
                 currentPageIndex);
    // Runs once here, so a referral code already used hides the entry panel from the start.
    Refresh();
    // Needs tabs_ to be assigned first, since the call goes straight to the strip.
    SelectMenuButton(0);
}

void CoinsCanvas::Update() {
    if (!scriptController) return;
    // Shown while the reward is open; it goes only with the page.
    if (panelWelcomeReward && scriptController->finishedTutorialOffer == 0) panelWelcomeReward->visible = true;
    if (!netrek) return;
    // Only the status word is passed on; the rest of the answer is not used on this page.
    if (auto got = netrek->Take()) HandleResponse(got->record.code);
}

// Uses scriptController unchecked; Update, its caller, has already returned when it is null.
void CoinsCanvas::HandleResponse(const std::string& code) {
    Controller& c = *scriptController;
    if (code == "successRewardReceived") {
        c.DisplayWonChest("WoodChest");
        // The flag and the raised count are both set before Save, so one save covers the two
        // changes.
        c.finishedTutorialOffer = 1;
        c.woodChests += 1;
        c.Save();
        // Index 1 is the Chests tab, which brings the user to the list of chests after the gift.
        SelectMenuButton(1);
    } else if (code == "successRewardAlreadyReceived") {
        c.DisplayMessage("Oops!", "Seems like you already received this reward.");
        // The reward is marked as taken here too, but no chest is added: the count changes only on
        // "successRewardReceived".
        c.finishedTutorialOffer = 1;
        c.Save();
    }
    // Any other word: nothing.
}

void CoinsCanvas::SelectMenuButton(int index) {
    tabs_.SelectMenuButton(index);
    // The strip holds the real selection; the public field is only a copy and must be taken again
    // after each change.
    currentPageIndex = tabs_.currentPageIndex;
}

void CoinsCanvas::DisablePages() {
    tabs_.DisablePages();
}

// For "Adgem" this switches to "offersAdgem", but only when the country is confirmed. Otherwise
// the check has tried to open the picker and the page stays where it is.
void CoinsCanvas::ViewOffers(const std::string& provider) {
    if (scriptController && CheckCountryInformation(provider)) scriptController->SwitchPage("offers" + provider);
}

// True means the caller may go on at once. False means it must not switch pages, either because
// there is no Controller or because the country still has to be chosen.
bool CoinsCanvas::CheckCountryInformation(const std::string& provider) {
    if (!scriptController) return false;
    if (scriptController->hasConfirmedCountry != 0) return true;
    if (Node* popup = scriptController->OpenPopup(PopupId::countryPicker)) {
        if (auto* picker = popup->GetComponent<SelectCountryBanner>()) {
            picker->firstSetup = true;
            // The same page name ViewOffers would have used, handed to the picker so that the
            // requested provider is not lost.
            picker->pageRedirect = "offers" + provider;
        }
    }
    return false;
}

void CoinsCanvas::ViewRewardedAd(const std::string& provider) {
    // "Ironsource" is the one accepted word; anything else is logged and ends here.
    if (provider != "Ironsource") {
        engine().platform().log.Debug("Unknown provider.");
        return;
    }
    // The component belongs to the application's node rather than this page, and the lookup gives
    // null when no Controller was found.
    ironSourceController* ads = objectController ? objectController->GetComponent<ironSourceController>() : nullptr;
    if (!ads) {
        engine().platform().log.Error("CoinsCanvas: the application has no ad-events component");
        return;
    }
    ads->ShowRewardedVideo();
}

void CoinsCanvas::RequestFreeWoodChest() {
    if (!scriptController || !netrek) return;
    // Set before sending, so repeated presses cannot request the gift twice while the answer is
    // awaited.
    if (buttonRequestFreeWoodChest_) buttonRequestFreeWoodChest_->usable = false;
    // The call does not wait for a result: the answer comes back through the same netrek, where
    // Update takes it.
    Intents::Send(*netrek, Intents::EndpointUrl(engine().platform().settings), Intents::Id::WelcomeReward,
                  Intents::WelcomeReward(*SV, scriptController->token));
}

void CoinsCanvas::OpenSettings() {
    // The template is called on each press, so every opening gets a newly built popup. An unset
    // template does nothing.
    if (earnCoinsSettingsBannerTemplate) engine().Instantiate(earnCoinsSettingsBannerTemplate(), Layer::Popup);
}

void CoinsCanvas::OpenInstagram() {
    const std::string& url = engine().platform().settings.links.instagram;
    // An empty setting means there is no link to open, so the click has no effect. OpenTikTok
    // follows the same rule.
    if (!url.empty()) engine().platform().device.OpenUrl(url);
}

void CoinsCanvas::OpenTikTok() {
    const std::string& url = engine().platform().settings.links.tiktok;
    if (!url.empty()) engine().platform().device.OpenUrl(url);
}

// A setting of "mailto:" plus an address loses its first 7 characters; one without the prefix is
// returned whole. The view only trims, and the result is a copy, so the setting itself is
// unchanged.
std::string CoinsCanvas::SupportAddress() const {
    std::string_view address = engine().platform().settings.links.support_email;
    if (address.starts_with(kMailto)) address.remove_prefix(kMailto.size());
    return std::string(address);
}

// Shows the address as text to read instead of opening a mail link, which is why the prefix has to
// be gone.
void CoinsCanvas::AdvertiseWithUs() {
    if (scriptController)
        scriptController->DisplayMessage("We're glad to hear that!",
                                         "Please reach out to us on our official e-mail:\n" + SupportAddress());
}

void CoinsCanvas::SendUsAMessage() {
    const std::string address = SupportAddress();
    // Since the prefix was stripped first, it appears exactly once whether or not the setting
    // contained it. An empty address opens nothing.
    if (!address.empty()) engine().platform().device.OpenUrl(std::string(kMailto) + address);
}

void CoinsCanvas::Refresh() {
    // Nothing on this page shows the panel again.
    if (scriptController && scriptController->usedReferralCode == 1 && panelReferralCode)
        panelReferralCode->visible = false;
}
