/*
 * Logs a user in or registers a new account through a chain of forms that share one button.
 * Proceed reads the fields of the current step, validates them and sends a request; Update picks
 * up the answer and HandleResponse moves the page on. An unknown address leads to choosing a
 * password and then to a closing form, a known one to the password prompt. Both paths fill the
 * controller through DataCollector before FinishAuth saves it and opens the home page. The visible
 * form, the button and step must change together, because Proceed decides by step alone.
 */
#include "account/WelcomeCanvas.h"

#include "core/AppInfo.h"
#include "core/Controller.h"
#include "core/PageController.h"
#include "core/PageFrame.h"
#include "net/Intents.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/text/NetNumber.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

namespace {

constexpr const char* kUnexpected = "Unexpected server response. Restart the app.";

// A white card that fades in as one piece when the page moves to it.
std::unique_ptr<Node> Form(std::string name, std::string title, std::string info, bool visible) {
    auto form = ui::Card(std::move(name));
    ui::AddOpacityGroup(*form);
    // Awake binds each form through this component, and ShowForm uses it both to hide the old form
    // and to fade in the new one.
    form->AddComponent<PageController>();
    // Just the e-mail form starts visible, which has to agree with the step the page begins in.
    form->visible = visible;
    form->AddChild(ui::Title("textTitle", std::move(title)));
    form->AddChild(ui::Text("textInfo", std::move(info), 16, Colors::DarkGrey, Align::Center));
    return form;
}

std::string TextOf(const InputField* field) {
    // A missing field reads as empty text, so Proceed needs no null checks of its own.
    return field ? field->text : std::string();
}

}  // namespace

std::unique_ptr<Node> WelcomeCanvas::Template() {
    auto root = PageFrame::Make("WelcomeCanvas");
    Node& body = PageFrame::Body(*root);
    body.AddChild(ui::Panel("spacer", Style{.height = 40}));
    body.AddChild(ui::Text("textAppName", kAppName, 24, Colors::Primary, Align::Center, true));
    body.AddChild(ui::Text("textTagline", "Complete offers and surveys, earn coins and spend them in the store.", 16,
                           Colors::Muted, Align::Center));

    Node& emailForm = body.AddChild(
        Form("formWelcomeEmail", "Welcome", "Enter your e-mail address to log in or to create a new account.", true));
    emailForm.AddChild(ui::Input("inputEmail", "E-mail address"));
    emailForm.AddChild(
        ui::Text("textTerms", "By continuing you accept our Terms of Service.", 14, Colors::Muted, Align::Center));
    emailForm.AddChild(ui::LinkButton("buttonViewTOS", "Terms of Service"));

    Node& createForm = body.AddChild(Form("formPasswordCreate", "Create your account",
                                          "Choose a password of 6 to 32 characters and type it twice.", false));
    createForm.AddChild(ui::Input("inputPasswordCreate", "Password", true));
    createForm.AddChild(ui::Input("inputPasswordCreateConfirm", "Repeat the password", true));

    Node& loginForm = body.AddChild(Form("formPasswordInput", "Welcome back", "Enter your password to log in.", false));
    loginForm.AddChild(ui::Input("inputPasswordLogin", "Password", true));

    body.AddChild(Form("formAccountCreated", "Account created",
                       std::string("Thank you for joining ") + kAppName +
                           "! Your account is ready: complete offers and surveys to earn coins, then spend them in "
                           "the store.",
                       false));

    // Placed outside the forms so that it stays on screen while they are swapped. Its label and
    // its meaning follow the current step.
    body.AddChild(ui::MakeButton("buttonProceed", "Proceed")).As<Button>()->primary = true;
    // A mistyped address is left through here, back to the e-mail form.
    body.AddChild(ui::LinkButton("buttonUseAnotherEmail", "Use another e-mail")).visible = false;
    // Has to sit on the root, next to the component below, because Awake fetches it from its own
    // node.
    root->AddComponent<NETREK>();
    root->AddComponent<WelcomeCanvas>();
    return root;
}

void WelcomeCanvas::Awake() {
    controller_ = Controller::Find(engine());
    netrek = node().GetComponent<NETREK>();
    // The validators, the senders and DataCollector dereference SV without a check, so none of
    // them may run before this line.
    SV.emplace(StringValidator::For(engine().platform()));

    Node& root = node();
    formWelcomeEmail = ui::Bind<PageController>(root, "formWelcomeEmail");
    formPasswordCreate = ui::Bind<PageController>(root, "formPasswordCreate");
    formPasswordInput = ui::Bind<PageController>(root, "formPasswordInput");
    formAccountCreated = ui::Bind<PageController>(root, "formAccountCreated");
    inputEmail = ui::Bind<InputField>(root, "inputEmail");
    inputPasswordCreate = ui::Bind<InputField>(root, "inputPasswordCreate");
    inputPasswordCreateConfirm = ui::Bind<InputField>(root, "inputPasswordCreateConfirm");
    inputPasswordLogin = ui::Bind<InputField>(root, "inputPasswordLogin");
    buttonProceed = ui::Bind<Node>(root, "buttonProceed");
    buttonUseAnotherEmail = ui::Bind<Node>(root, "buttonUseAnotherEmail");
    ui::OnClick(root, "buttonProceed", [this] { Proceed(); });
    ui::OnClick(root, "buttonUseAnotherEmail", [this] { UseAnotherEmail(); });
    ui::OnClick(root, "buttonViewTOS", [this] { ViewTOS(); });
}

// Takes a finished response, if there is one, and hands it on. Without the request component the
// page stays on its current form.
void WelcomeCanvas::Update() {
    if (!netrek) return;
    if (auto got = netrek->Take()) HandleResponse(*got);
}

// Turns the backend's status word into the next state of the page. The senders leave the button
// disabled, so each branch that lets the user carry on has to enable it again.
void WelcomeCanvas::HandleResponse(const NETREK::Captured& got) {
    const std::string& code = got.record.code;
    const std::string& data = got.record.data;
    if (code == "eMailNotExists") {
        // The address is not registered yet: the password form replaces the e-mail form, and the
        // link back appears because the address may have been mistyped.
        ShowForm(formWelcomeEmail, formPasswordCreate);
        UpdateButton(buttonProceed, true, "Proceed");
        ShowUseAnotherEmail(true);
        step = "passwordCreate";
    } else if (code == "eMailExists") {
        ShowForm(formWelcomeEmail, formPasswordInput);
        UpdateButton(buttonProceed, true, "Proceed");
        ShowUseAnotherEmail(true);
        step = "passwordInput";
    } else if (code == "accountCreated") {
        ShowForm(formPasswordCreate, formAccountCreated);
        UpdateButton(buttonProceed, true, "Accept & Finish");
        // Fills the controller now, but nothing is saved until the user presses the button on the
        // closing form, which leads to FinishAuthRegister.
        DataCollector(data, "register");
        step = "accountCreationFinish";
    } else if (code == "loginSuccess") {
        // Must come before FinishAuthLogin, which saves the controller's state and opens the home
        // page with it.
        DataCollector(data, "login");
        FinishAuthLogin();
    } else if (code == "invalidCredentials") {
        // step remains "passwordInput", so the next press reads the field afresh and replaces the
        // digest left in passwordLogin by the failed attempt.
        if (controller_) controller_->DisplayMessage("Oops!", "That password seems to be invalid.");
        UpdateButton(buttonProceed, true, "Proceed");
        ShowUseAnotherEmail(true);
    } else if (code == "invalidAccount" || code == "accountExists") {
        // The status word itself serves as the title of the message, which tells these two cases
        // apart although they share the same text.
        if (controller_) controller_->DisplayMessage(code, kUnexpected);
    } else {
        // A body that is no response record has been logged by the runner.
        if (!code.empty()) engine().platform().log.Debug("Welcome page: unexpected status word \"" + code + "\"");
        // The raw response text is appended, so whatever the backend sent is visible to the user
        // as well.
        if (controller_) controller_->DisplayMessage("Error", std::string(kUnexpected) + " " + got.text);
    }
}

// One handler for the shared button, with step choosing the branch. Each branch copies the fields
// into members first, because the validators and senders work on those copies. The closing step
// sends nothing, since the account already exists by then.
void WelcomeCanvas::Proceed() {
    if (step == "email") {
        email = TextOf(inputEmail);
        if (ValidateEmail())
            SendEmailToServer();
        else if (controller_)
            controller_->DisplayMessage("Oops!", "Please enter a valid e-mail address.");
    } else if (step == "passwordCreate") {
        passwordCreate = TextOf(inputPasswordCreate);
        passwordCreateConfirm = TextOf(inputPasswordCreateConfirm);
        if (ValidatePasswordCreate()) SendCreatePasswordToServer();
    } else if (step == "passwordInput") {
        passwordLogin = TextOf(inputPasswordLogin);
        if (ValidatePasswordLogin()) SendLoginPasswordToServer();
    } else if (step == "accountCreationFinish") {
        FinishAuthRegister();
    }
}

void WelcomeCanvas::UseAnotherEmail() {
    // The two password steps are the ones with a form to go back from; in any other step the call
    // does nothing.
    if (step != "passwordCreate" && step != "passwordInput") return;
    PageController* from = step == "passwordCreate" ? formPasswordCreate : formPasswordInput;
    // Typed for the other address: not kept.
    passwordCreate.clear();
    // Both the copies and the input fields are emptied. Clearing the copies alone would not be
    // enough, as Proceed would fill them again from the fields.
    passwordCreateConfirm.clear();
    passwordLogin.clear();
    for (InputField* field : {inputPasswordCreate, inputPasswordCreateConfirm, inputPasswordLogin})
        if (field) field->text.clear();
    ShowForm(from, formWelcomeEmail);
    // Puts the button back to its starting label and makes it usable for the e-mail step.
    UpdateButton(buttonProceed, true, "Proceed");
    ShowUseAnotherEmail(false);
    step = "email";
}

void WelcomeCanvas::ShowUseAnotherEmail(bool shown) {
    if (buttonUseAnotherEmail) buttonUseAnotherEmail->visible = shown;
}

void WelcomeCanvas::ViewTOS() {
    Platform& platform = engine().platform();
    platform.device.OpenUrl(platform.settings.links.terms_of_service);
}

void WelcomeCanvas::UpdateButton(Node* button, bool interactable, const std::string& text) {
    ui::SetButton(button, interactable, text);
}

// Checks the stored copy, not the input field, so Proceed has to assign email beforehand.
bool WelcomeCanvas::ValidateEmail() {
    return SV->VLength(email, 5, 50) && SV->VContains(email, "@.");
}

// Length is tested before equality, so one message is shown at a time: "abc" with "abd" reports
// the length, "secret1" with "secret2" reports the mismatch. Needs the typed text, so it has to
// run before SendCreatePasswordToServer replaces it with a digest.
bool WelcomeCanvas::ValidatePasswordCreate() {
    if (!SV->VLength(passwordCreate, 6, 32)) {
        if (controller_) controller_->DisplayMessage("Oops!", "Password length must be between 6 and 32 characters.");
        return false;
    }
    if (passwordCreate != passwordCreateConfirm) {
        if (controller_) controller_->DisplayMessage("Oops!", "Passwords do not match. Let's try again.");
        return false;
    }
    return true;
}

// Uses the same range as registration, so a password that could not have been chosen there is
// refused without a request. The wording matches the backend's own rejection.
bool WelcomeCanvas::ValidatePasswordLogin() {
    if (SV->VLength(passwordLogin, 6, 32)) return true;
    if (controller_) controller_->DisplayMessage("Oops!", "That password seems to be invalid.");
    return false;
}

std::string WelcomeCanvas::Endpoint() const {
    return Intents::EndpointUrl(engine().platform().settings);
}

void WelcomeCanvas::SendEmailToServer() {
    // Disabled until the answer arrives, so that one address is not submitted twice.
    UpdateButton(buttonProceed, false, "Please wait...");
    if (netrek)
        Intents::Send(*netrek, Endpoint(), Intents::Id::CheckEmailExists, Intents::CheckEmailExists(*SV, email));
}

void WelcomeCanvas::SendCreatePasswordToServer() {
    UpdateButton(buttonProceed, false, "Please wait...");
    // Its answer decides the page; going back meanwhile would race it.
    ShowUseAnotherEmail(false);
    // The member is overwritten, so from here on it holds the digest and the request carries that
    // instead of the typed password. The confirmation copy is not sent.
    passwordCreate = SV->SHA256(passwordCreate);
    if (netrek)
        Intents::Send(*netrek, Endpoint(), Intents::Id::CreateAccount,
                      Intents::CreateAccount(*SV, email, passwordCreate));
}

void WelcomeCanvas::SendLoginPasswordToServer() {
    UpdateButton(buttonProceed, false, "Please wait...");
    // Hidden while the login is being decided, as when creating an account; HandleResponse brings
    // it back if the password is rejected.
    ShowUseAnotherEmail(false);
    // Replaces the typed password with its digest. A retry starts from the input field again, so
    // the digest is not hashed a second time.
    passwordLogin = SV->SHA256(passwordLogin);
    if (netrek)
        Intents::Send(*netrek, Endpoint(), Intents::Id::LoginAccount, Intents::LoginAccount(*SV, email, passwordLogin));
}

// Copies the account from a response into the controller without saving it; FinishAuth does that
// later. The settings and the token are read for both types, while the personal details and
// balances depend on type: "register" resets them and "login" reads them from the response.
// Another type would leave those as they were.
void WelcomeCanvas::DataCollector(const std::string& response, const std::string& type) {
    if (!controller_) return;
    Controller& c = *controller_;
    auto text = [&](const char* key) { return SV->DecodeVar(response, key); };
    // Numbers arrive as text, and one that cannot be parsed ends up as 0 instead of stopping the
    // login.
    auto number = [&](const char* key) { return netnumber::ParseInt32OrZero(SV->DecodeVar(response, key)); };

    c.token = text("token");
    c.userId = text("userId");
    c.coinValue = number("coinValue");
    c.coinBuyValue = number("coinBuyValue");
    c.tutorialOfferReward = number("tutorialOfferReward");
    c.minimumPaypalTreshold = number("minimumPaypalTreshold");
    c.enableAdgatemedia = number("enableAdgatemedia");
    c.enableIronsrc = number("enableIronsrc");
    c.enableAdgem = number("enableAdgem");
    c.enableAyet = number("enableAyet");
    c.enablePollfish = number("enablePollfish");
    c.enableZelvora = number("enableZelvora");
    c.coinsPerReferral = number("coinsPerReferral");

    if (type == "register") {
        // The address comes from what the user typed, whereas a login takes it from the response.
        c.email = email;
        // A new account has nothing yet. After a log-out the state still
        // holds the previous account's details and balance, which would
        // otherwise be shown to, and saved for, the new one.
        c.firstName.clear();
        c.lastName.clear();
        c.phoneNumber.clear();
        c.paypalEmail.clear();
        c.bitcoinAddress.clear();
        c.steamProfileUrl.clear();
        c.steamTradeUrl.clear();
        c.coins = c.coinsEarned = c.coinsSpent = 0;
        c.lastDailyReward = 0;
        c.finishedTutorialOffer = 0;
        c.woodChests = c.ironChests = c.bronzeChests = c.silverChests = c.goldChests = 0;
    } else if (type == "login") {
        // Overwrites the details left by an account used earlier in the run with those of the
        // account now logged in.
        c.email = text("email");
        c.firstName = text("firstName");
        c.lastName = text("lastName");
        c.phoneNumber = text("phoneNumber");
        c.paypalEmail = text("paypalEmail");
        c.bitcoinAddress = text("bitcoinAddress");
        c.steamProfileUrl = text("steamProfileUrl");
        c.steamTradeUrl = text("steamTradeUrl");
        c.coins = number("coins");
        c.coinsEarned = number("coinsEarned");
        c.coinsSpent = number("coinsSpent");
        c.lastDailyReward = number("lastDailyReward");
        c.finishedTutorialOffer = number("finishedTutorialOffer");
    }
}

void WelcomeCanvas::FinishAuthLogin() {
    // The update check may have been made for the run already (before a log-out)
    // or never be (a run that began without a save file): the home page fetches
    // the account's history once, as after a purchase.
    if (controller_) controller_->updateTransactionsSwitch = true;
    FinishAuth();
}
// Does not request the transaction history as a login does, because a new account has none to
// fetch.
void WelcomeCanvas::FinishAuthRegister() {
    FinishAuth();
}

// The shared end of both paths. It expects DataCollector to have filled the controller, and does
// nothing when there is no controller.
void WelcomeCanvas::FinishAuth() {
    if (!controller_) return;
    // Saved before the page changes, so the token and account details are stored by the time the
    // home page opens.
    controller_->Save();
    // The menu is made visible here, once there is an account to use it with.
    if (controller_->menuCanvas) controller_->menuCanvas->visible = true;
    controller_->SwitchPage("home");
    controller_->AuthFinished();
}

// Hides the old form at once and lets the new one fade in, so the two are not shown together.
// Either pointer may be null, in which case that half is skipped. step is left alone, so the
// caller has to set it.
void WelcomeCanvas::ShowForm(PageController* from, PageController* to) {
    if (from) from->node().visible = false;
    if (to) to->SetActiveAnimate();
}
