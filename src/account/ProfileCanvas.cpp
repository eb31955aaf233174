/*
 * Builds the profile page and runs its actions: the details popups, the country choice, the theme
 * switch, logging out and deleting the account. Value labels follow the state by themselves, and
 * only the country name is worked out here on each update. Deletion takes several steps: a popup
 * collects the password, SendDeletionRequest hashes and sends it, and Update picks up the answer.
 * A confirmed deletion ends in the same LogOut as the button, with a different type.
 */
#include "account/ProfileCanvas.h"

#include <array>
#include <string_view>

#include "account/DeleteAccountBanner.h"
#include "account/EditBitcoinInfoBanner.h"
#include "account/EditPaypalInfoBanner.h"
#include "account/EditPersonalInfoBanner.h"
#include "account/EditSteamInfoBanner.h"
#include "core/BannerAdController.h"
#include "core/BannerButton.h"
#include "core/Controller.h"
#include "core/NavButton.h"
#include "core/PageFrame.h"
#include "core/SelectCountryBanner.h"
#include "core/WriteLabel.h"
#include "net/Intents.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

namespace {

// The account's files; "/Giveaways.txt" stays so that a later login on this
// device still knows the giveaways entered.
constexpr std::array<std::string_view, 3> kAccountFiles{"/AdGateMedia_MyOffers.json", "/data.bin",
                                                        "/Transactions.json"};

// Shown only while neither a country name nor a code is known.
constexpr std::string_view kNoCountry = "Not detected yet";

Node& Caption(Node& parent, std::string name, std::string text) {
    return parent.AddChild(ui::Text(std::move(name), std::move(text), 14, Colors::Muted));
}

// A value label kept current from the state.
Node& Value(Node& parent, std::string name, std::string key, std::string fallback, float size = 16,
            Color color = Colors::Text, bool bold = false, Align align = Align::Start) {
    Node& n = parent.AddChild(ui::Text(std::move(name), "", size, color, align, bold));
    n.AddComponent<WriteLabel>(std::move(key), std::move(fallback));
    return n;
}

// Hands over the address of Banner::Template rather than a finished popup, so a new one can be
// built from it when needed. Banner therefore needs a static Template that takes no arguments.
template <class Banner>
void EditorButton(Node& parent, std::string name, std::string label) {
    parent.AddChild(ui::TonalButton(std::move(name), std::move(label))).AddComponent<BannerButton>(&Banner::Template);
}

}  // namespace

// Returns a view, not a copy: it points either into the controller's list or at the code passed
// in, and must not outlive them. An entry with an empty name is passed over, so its code is shown
// instead. controller_ must be set, which Update checks before calling.
std::string_view ProfileCanvas::CountryNameFor(std::string_view code) const {
    for (const auto& country : controller_->countries)
        if (country.Code == code && !country.Name.empty()) return country.Name;
    return code;
}

// The names given here are the ones Awake binds by, so renaming a button or label means changing
// both places.
std::unique_ptr<Node> ProfileCanvas::Template() {
    auto root = PageFrame::Make("ProfileCanvas");
    Node& body = PageFrame::Body(*root);
    body.AddChild(ui::Title("textTitle", "Profile"));

    Node& account = body.AddChild(ui::Card("panelAccount"));
    Node& name = account.AddChild(ui::Row("rowName", 6));
    // Two halves meeting in the middle read as one centred name.
    Value(name, "textFirstName", "firstName", "No first name", 20, Colors::Text, true, Align::End);
    Value(name, "textLastName", "lastName", "No last name", 20, Colors::Text, true, Align::Start);
    Value(account, "textEmail", "email", "No e-mail address", 14, Colors::Muted, false, Align::Center);

    Node& balance = body.AddChild(ui::Card("panelBalance"));
    balance.AddChild(ui::Text("textBalanceCaption", "Balance", 14, Colors::Muted, Align::Center));
    Value(balance, "textCoins", "coins", "", 32, Colors::Primary, true, Align::Center);
    balance.AddChild(ui::Text("textCoinsUnit", "Coins", 14, Colors::DarkGrey, Align::Center));
    Node& totals = balance.AddChild(ui::Row("rowTotals"));
    Node& earned = totals.AddChild(ui::Panel("panelEarned"));
    earned.AddChild(ui::Text("textCoinsEarnedCaption", "Earned", 14, Colors::Muted, Align::Center));
    Value(earned, "textCoinsEarned", "coinsEarned", "", 16, Colors::DarkGrey, true, Align::Center);
    Node& spent = totals.AddChild(ui::Panel("panelSpent"));
    spent.AddChild(ui::Text("textCoinsSpentCaption", "Spent", 14, Colors::Muted, Align::Center));
    Value(spent, "textCoinsSpent", "coinsSpent", "", 16, Colors::DarkGrey, true, Align::Center);

    Node& personal = body.AddChild(ui::Card("panelPersonal"));
    personal.AddChild(ui::Text("textPersonalTitle", "Personal details", 18, Colors::Text, Align::Start, true));
    Caption(personal, "textPhoneNumberCaption", "Phone number");
    Value(personal, "textPhoneNumber", "phoneNumber", "No phone number");
    EditorButton<EditPersonalInfoBanner>(personal, "buttonEditPersonalInfo", "Edit personal info");

    Node& payout = body.AddChild(ui::Card("panelPayout"));
    payout.AddChild(ui::Text("textPayoutTitle", "Payout details", 18, Colors::Text, Align::Start, true));
    Caption(payout, "textPaypalEmailCaption", "PayPal e-mail address");
    Value(payout, "textPaypalEmail", "paypalEmail", "Not set");
    EditorButton<EditPaypalInfoBanner>(payout, "buttonEditPaypalInfo", "Edit PayPal info");
    Caption(payout, "textBitcoinAddressCaption", "Bitcoin address");
    Value(payout, "textBitcoinAddress", "bitcoinAddress", "Not set");
    EditorButton<EditBitcoinInfoBanner>(payout, "buttonEditBitcoinInfo", "Edit Bitcoin info");
    Caption(payout, "textSteamProfileUrlCaption", "Steam profile URL");
    Value(payout, "textSteamProfileUrl", "steamProfileUrl", "Not set");
    Caption(payout, "textSteamTradeUrlCaption", "Steam trade URL");
    Value(payout, "textSteamTradeUrl", "steamTradeUrl", "Not set");
    EditorButton<EditSteamInfoBanner>(payout, "buttonEditSteamInfo", "Edit Steam info");

    Node& country = body.AddChild(ui::Card("panelCountry"));
    Caption(country, "textCountryCaption", "Country");
    // Left empty for Update to fill, since its text comes from a choice of three sources rather
    // than from one key.
    country.AddChild(ui::Text("textCountryName", "", 16));
    country.AddChild(ui::TonalButton("buttonChangeCountry", "Change country"));

    Node& appearance = body.AddChild(ui::Card("panelAppearance"));
    appearance.AddChild(ui::MakeToggle("toggleDarkTheme", "Dark theme"));

    Node& session = body.AddChild(ui::Card("panelSession"));
    session.AddChild(ui::OutlinedButton("buttonLogOut", "Log out"));
    session.AddChild(ui::DestructiveButton("buttonDeleteAccount", "Delete account"));
    body.AddChild(ui::LinkButton("navAboutUs", "About us")).AddComponent<NavButton>("aboutUs");

    // Awake looks this up on the root, so it must sit on the same node as the page.
    root->AddComponent<NETREK>();
    root->AddComponent<ProfileCanvas>();
    return root;
}

// textCountryName and toggleDarkTheme are tested before each use, so the rest of the page works
// without them.
void ProfileCanvas::Awake() {
    controller_ = Controller::Find(engine());
    netrek = node().GetComponent<NETREK>();
    SV.emplace(StringValidator::For(engine().platform()));
    // Kept as a function, so that each press of the delete button makes a fresh popup with an
    // empty password.
    deleteAccountBanner = &DeleteAccountBanner::Template;
    Node& root = node();
    textCountryName = ui::Bind<Label>(root, "textCountryName");
    ui::OnClick(root, "buttonLogOut", [this] { LogOut(0); });
    ui::OnClick(root, "buttonDeleteAccount", [this] { DeleteAccount(); });
    ui::OnClick(root, "buttonChangeCountry", [this] { ChangeCountry(); });
    toggleDarkTheme = ui::Bind<Toggle>(root, "toggleDarkTheme");
    if (toggleDarkTheme)
        toggleDarkTheme->onValueChanged.AddListener([this](bool on) { engine().frameSettings().darkTheme = on; });
}

// Brings the switch in line with the current setting; the listener added in Awake carries later
// changes the other way.
void ProfileCanvas::Start() {
    if (toggleDarkTheme) toggleDarkTheme->isOn = engine().frameSettings().darkTheme;
}

// Without a controller nothing here can run, and HandleResponse relies on that test because it
// uses controller_ directly.
void ProfileCanvas::Update() {
    if (!controller_) return;
    if (textCountryName) {
        // With only the code known (detected, never picked) the built-in list
        // gives the name; a code it does not hold is shown as it is.
        const std::string_view shown = !controller_->countryName.empty()   ? controller_->countryName
                                       : !controller_->countryCode.empty() ? CountryNameFor(controller_->countryCode)
                                                                           : kNoCountry;
        // Writes the label only when the text differs, so an unchanged country does not touch it
        // on every update.
        if (textCountryName->text != shown) textCountryName->text = shown;
    }
    if (!netrek) return;
    // The answer arrives some time after SendDeletionRequest, so it is polled for here.
    if (auto got = netrek->Take()) HandleResponse(*got);
}

// After a wrong password the user stays logged in and can try again. Any unknown code is shown
// together with the raw answer text.
void ProfileCanvas::HandleResponse(const NETREK::Captured& got) {
    if (got.record.code == "successDelete")
        LogOut(1);
    else if (got.record.code == "incorrectPassword")
        controller_->DisplayMessage("Oops!", "That password seems to be incorrect");
    else
        controller_->DisplayMessage("Client Error", "Unexpected error. Restart the app. " + got.text);
}

void ProfileCanvas::DeleteAccount() {
    if (!deleteAccountBanner) return;
    Node& popup = engine().Instantiate(deleteAccountBanner(), Layer::Popup);
    // The popup knows no page until this call, and its Confirm sends nothing without one.
    if (auto* banner = popup.GetComponent<DeleteAccountBanner>()) banner->SetParent(*this);
}

// Expects password to hold freshly typed text, as DeleteAccountBanner::Confirm leaves it.
void ProfileCanvas::SendDeletionRequest() {
    if (!controller_ || !netrek) return;
    // Replaces the typed text with its hash, so the plain password does not stay in the page.
    // Calling this twice without setting password again would hash the hash.
    password = SV->SHA256(password);
    Intents::Send(*netrek, Intents::EndpointUrl(engine().platform().settings), Intents::Id::DeleteAccount,
                  Intents::DeleteAccount(*SV, controller_->userId, password));
}

// Type 0 is the user's own logout and 1 follows a confirmed deletion; another value would log out
// without a message. The page is still used after SwitchPage, for engine(), so the switch must not
// destroy it before this method returns.
void ProfileCanvas::LogOut(int type) {
    if (!controller_) return;
    Controller& c = *controller_;
    c.SwitchPage("welcome");
    // The menu and the ad banner do not belong to this page, so switching pages is not relied on
    // to remove them.
    if (c.menuCanvas) c.menuCanvas->visible = false;
    if (c.adController) c.adController->DestroyBanner();
    if (type == 1)
        c.DisplayMessage("Account deleted", "Your account has been deleted.");
    else if (type == 0)
        c.DisplayMessage("Logged out", "You have been logged out.");
    // The lists in memory go as well as their files, or the next account on this device could
    // still see them.
    c.transactions.clear();
    c.myOffers.clear();
    // Through the writer's queue, behind any save of these files still on its
    // way, so none of them comes back. The page is gone by the time the
    // results arrive; the log is not.
    Platform& platform = engine().platform();
    for (std::string_view file : kAccountFiles) {
        // The callback captures the log and not the page, because it may run after the page is
        // destroyed. Copying file is enough, since it points at a string literal that lives for
        // the whole run. A failed deletion is logged and does not stop the others.
        platform.fileWriter.Delete(file, [&log = platform.log, file](Result<void> deleted) {
            if (!deleted) log.Error("Deleting " + std::string(file) + " failed: " + deleted.error().message);
        });
    }
}

void ProfileCanvas::ChangeCountry() {
    if (!controller_) return;
    Node& popup = engine().Instantiate(SelectCountryBanner::Template(), Layer::Popup);
    if (auto* banner = popup.GetComponent<SelectCountryBanner>()) {
        // True only while no country has been confirmed, so a later change is not treated as the
        // first setup.
        banner->firstSetup = controller_->hasConfirmedCountry == 0;
        // Names this page, from which the popup was opened, as the one to go to afterwards.
        banner->pageRedirect = "profile";
    }
}
