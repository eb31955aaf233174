/*
 * Runs the whole app on fakes with the profile page open, and checks its labels, its popups,
 * account deletion, log-out and the theme switch. ProfileApp owns one complete app and the test
 * fixture inherits it, while tests with several cases build a fresh one per case so that no state
 * leaks between them. The usual path is OpenProfile, a press on a button of the page, an answer to
 * the recorded request and a few frames, after which the page, the messages and the storage are
 * compared. Recording versions of the storage and the ad component keep the order of events, which
 * the end state alone would not show.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "account/DeleteAccountBanner.h"
#include "account/ProfileCanvas.h"
#include "app/ApplicationTemplates.h"
#include "core/Application.h"
#include "core/BannerAdController.h"
#include "core/Controller.h"
#include "core/GeneralMessageBanner.h"
#include "core/PlaceholderCanvas.h"
#include "core/SaveController.h"
#include "core/SelectCountryBanner.h"
#include "core/WriteLabel.h"
#include "net/NETREK.h"
#include "net/QueryText.h"
#include "net/StringValidator.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Builder.h"
#include "support/BindingErrors.h"
#include "support/FakePlatform.h"
#include "support/NodeLookup.h"
#include "support/SampleAccount.h"

namespace {

// Storage that remembers the order of deletions.
class RecordingStorage final : public Storage {
public:
    // The overrides pass through to the storage in memory. Delete is the one that also takes
    // notes.
    bool Exists(std::string_view name) const override { return memory.Exists(name); }
    Result<std::string> Read(std::string_view name) const override { return memory.Read(name); }
    Result<void> Write(std::string_view name, std::string_view bytes) override { return memory.Write(name, bytes); }
    Result<void> Delete(std::string_view name) override {
        // Noted before the deletion is tried, so an attempt on a missing file counts too. The name
        // is kept as the caller gave it, which is why the expected lists have a leading slash that
        // the file constants lack.
        deleted.push_back(std::string(name));
        return memory.Delete(name);
    }
    Result<void> Rename(std::string_view from, std::string_view to) override { return memory.Rename(from, to); }
    std::string PathOf(std::string_view name) const override { return memory.PathOf(name); }

    MemoryStorage memory;
    std::vector<std::string> deleted;
};

// Records what the app looked like when the banner was removed.
class RecordingAds final : public BannerAdController {
    // Stands in for the ad controller on the application node.
    QM_COMPONENT(RecordingAds)

public:
    void RequestBanner() override { ++requested; }
    void DestroyBanner() override {
        // Reads the state at the moment of the call. Afterwards a test could no longer tell
        // whether the banner went before or after the page switch and the hiding of the menu.
        Controller* c = Controller::Find(engine());
        destroyedOnPage.push_back(c->page);
        menuVisibleWhenDestroyed = c->menuCanvas->visible;
    }
    int requested = 0;
    // One entry per call, so comparing it with a list of one page also proves that the banner was
    // removed exactly once.
    std::vector<std::string> destroyedOnPage;
    // Starts as true, so that a test expecting false fails if the banner was never removed.
    bool menuVisibleWhenDestroyed = true;
};

// Title and text of a message box, comparable as a pair so that whole lists can be checked in one
// expectation.
struct Message {
    std::string title, text;
    bool operator==(const Message&) const = default;
};

void PrintTo(const Message& m, std::ostream* os) {
    *os << '"' << m.title << "\" / \"" << m.text << '"';
}

constexpr const char* kMyOffersFile = "AdGateMedia_MyOffers.json";
constexpr const char* kSaveFile = "data.bin";
constexpr const char* kTransactionsFile = "Transactions.json";
constexpr const char* kGiveawaysFile = "Giveaways.txt";

// The whole app on fakes, with a storage that records deletions; a test may
// build several, one per case.
struct ProfileApp {
    // Changes the templates before the app is created from them, which happens later in
    // OpenProfile or in the test itself.
    ProfileApp() {
        templates.pages[PageId::profile] = &ProfileCanvas::Template;
        templates.applicationComponents = [](Node& app) { app.AddComponent<RecordingAds>(); };
        // The real home page would open its refreshing splash over the profile.
        templates.pages[PageId::home] = [] { return PlaceholderCanvas::Template("home", "Home"); };
    }

    // The sample account (a save file) on the profile page.
    void OpenProfile(bool withAds = true) {
        // The save has to exist before the application is created, as this is how the app starts
        // out logged in.
        storage.memory.files[kSaveFile] = SampleAccount().Encode();
        controller = &CreateApplication(engine, templates);
        Step(3);
        // Set even without ads, so that a test can check that the component was left alone.
        ads = &ComponentOf<RecordingAds>(NodeWithTag(engine, Controller::kTag));
        // Without this the component exists but is not handed to the controller, which gives the
        // log-out case that has no banner to remove.
        if (withAds) controller->adController = ads;
        controller->SwitchPage("profile");
        Step();
        // The result is dropped. The lookup stands here as a check that the profile is really the
        // page on show.
        ComponentOf<ProfileCanvas>(Page());
    }
    void Step(int frames = 1) { StepFrames(engine, fake.clock, frames); }

    // Takes the last of the page roots, or null when there is none. Page is the variant for tests
    // that cannot go on without one.
    Node* PageRoot() const {
        auto roots = engine.Roots(Layer::Page);
        return roots.empty() ? nullptr : roots.back();
    }
    Node& Page() const {
        if (Node* root = PageRoot()) return *root;
        FailLookup("no page is open");
    }
    // The profile page's script, or null once another page is shown.
    ProfileCanvas* Canvas() const { return PageRoot() ? PageRoot()->GetComponent<ProfileCanvas>() : nullptr; }
    Node& PageNode(std::string_view name) const { return NodeAt(Page(), name); }
    Node* TopPopup() const {
        // In draw order the last popup is the one on top, so this finds a message box that opened
        // over another popup.
        auto popups = engine.PopupsInDrawOrder();
        return popups.empty() ? nullptr : popups.back();
    }
    Node& Popup() const {
        if (Node* top = TopPopup()) return *top;
        FailLookup("no popup is open");
    }
    std::vector<Message> Messages() const {
        std::vector<Message> shown;
        // Boxes waiting for destruction are left out, so a closed message is not counted again.
        for (Node* p : engine.Roots(Layer::Popup))
            if (p->GetComponent<GeneralMessageBanner>() && !engine.IsDestroyPending(*p))
                shown.push_back({TextAt(*p, "textTitle"), TextAt(*p, "textMessage")});
        return shown;
    }
    // Opens the delete-account popup and confirms with the password.
    void ConfirmDeletion(const std::string& typed) {
        Press(PageNode("buttonDeleteAccount"));
        // Gives the popup its first frame. The test about answering in the same frame does these
        // steps by hand to leave it out.
        Step();
        Node& popup = Popup();
        // Checks that the popup on top is the delete dialog before anything is typed into it.
        ComponentOf<DeleteAccountBanner>(popup);
        WidgetAt<InputField>(popup, "inputPassword").UserEdit(typed);
        // Returns without stepping, so the caller can look at the request at once and decides when
        // the popup gets its next frame.
        Press(popup, "buttonConfirm");
    }
    // Indices of the deletion requests, in start order.
    std::vector<std::size_t> DeletionRequests() const {
        // The index, and not a reference, is what the fake needs to answer a request. With two
        // deletions in one test, position 1 is the second.
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < fake.http.exchanges.size(); ++i)
            if (fake.http.exchanges[i].request.url.find("intent=DeleteAccount") != std::string::npos)
                found.push_back(i);
        return found;
    }
    std::vector<std::string> SentArguments(std::size_t index) const {
        // The :: is needed because this member hides the free function of the same name.
        return ::SentArguments(fake.http.exchanges[index].request);
    }
    // Puts a known set of files in place after the app has started, replacing what the start may
    // have written.
    void PutAccountFiles(bool withTransactions) {
        storage.memory.files[kMyOffersFile] = "[]";
        storage.memory.files[kSaveFile] = SampleAccount().Encode();
        if (withTransactions) storage.memory.files[kTransactionsFile] = "[]";
        storage.memory.files[kGiveawaysFile] = "g1,";
        // Comes last, so that the record holds just the deletions made by the action under test.
        storage.deleted.clear();
    }

    // The order of these members matters. Each is built from ones above it, from the storage over
    // the platform to the engine, and destruction runs in reverse, so the engine goes while the
    // services it uses still exist.
    ApplicationTemplates templates = MakeApplicationTemplates();
    FakePlatform fake;
    RecordingStorage storage;
    SyncFileWriter fileWriter{storage};
    Platform platform{fake.clock,       fake.http,      fake.pictures, storage,      fileWriter,   fake.device,
                      fake.adMediation, fake.bannerAds, fake.log,      fake.culture, fake.settings};
    Engine engine{platform};
    Controller* controller = nullptr;
    RecordingAds* ads = nullptr;
};

// Gives each test one app as its own members. Inside a test, calls without an object refer to that
// app and not to a fresh one.
class ProfileTest : public ::testing::Test, public ProfileApp {};

TEST_F(ProfileTest, ValueLabelsShowTheAccountAndFallBackWhenAFieldIsEmpty) {
    OpenProfile();
    Step();  // the labels start in the frame after the page
    const SaveController a = SampleAccount();
    struct LabelCase {
        const char* node;
        std::string shown;
        const char* fallback;  // null: the field is not emptied
    };
    // The phone number and the Steam addresses are stored as Base64, so their expected texts are
    // the plain samples. The e-mail and the coins have no fallback to test.
    const LabelCase cases[] = {
        {"textFirstName", a.firstName, "No first name"},
        {"textLastName", a.lastName, "No last name"},
        {"textEmail", a.email, nullptr},
        {"textCoins", std::to_string(a.coins), nullptr},
        {"textCoinsEarned", std::to_string(a.coinsEarned) + " Coins", nullptr},
        {"textCoinsSpent", std::to_string(a.coinsSpent) + " Coins", nullptr},
        {"textPhoneNumber", std::string(kSamplePhoneNumber), "No phone number"},
        {"textPaypalEmail", a.paypalEmail, "Not set"},
        {"textBitcoinAddress", a.bitcoinAddress, "Not set"},
        {"textSteamProfileUrl", std::string(kSampleSteamProfileUrl), "Not set"},
        {"textSteamTradeUrl", std::string(kSampleSteamTradeUrl), "Not set"},
    };
    for (const LabelCase& c : cases) EXPECT_EQ(TextOf(PageNode(c.node)), c.shown) << c.node;

    // The labels follow the state: emptied details show their fallbacks.
    for (std::string* field :
         {&controller->firstName, &controller->lastName, &controller->phoneNumber, &controller->paypalEmail,
          &controller->bitcoinAddress, &controller->steamProfileUrl, &controller->steamTradeUrl})
        field->clear();
    // Gives the labels ample time to pick up the change, as it was made directly in the
    // controller.
    Step(30);
    for (const LabelCase& c : cases) {
        if (c.fallback) {
            EXPECT_EQ(TextOf(PageNode(c.node)), c.fallback) << c.node;
        }
    }
}

// Each popup is recognized by the name of its root node, and is removed before the next button is
// pressed so that the top popup is the new one.
TEST_F(ProfileTest, ButtonsOpenTheirPopupsAndPages) {
    OpenProfile();
    const std::pair<const char*, const char*> editors[] = {
        {"buttonEditPersonalInfo", "EditPersonalInfoBanner"}, {"buttonEditPaypalInfo", "EditPaypalInfoBanner"},
        {"buttonEditBitcoinInfo", "EditBitcoinInfoBanner"},   {"buttonEditSteamInfo", "EditSteamInfoBanner"},
        {"buttonDeleteAccount", "DeleteAccountBanner"},       {"buttonChangeCountry", "SelectCountryBanner"},
    };
    for (auto [button, popup] : editors) {
        SCOPED_TRACE(button);
        Press(PageNode(button));
        EXPECT_EQ(Popup().name(), popup);
        engine.Destroy(Popup());
        Step();
    }
    EXPECT_EQ(TextOf(PageNode("buttonLogOut")), "Log out");
    EXPECT_EQ(TextOf(PageNode("buttonDeleteAccount")), "Delete account");
    Press(PageNode("navAboutUs"));
    // No frame is run between the press and this check, so the page name must change within the
    // press itself.
    EXPECT_EQ(controller->page, "aboutUs");
}

// With 0 the picker must open in its first set-up mode, with 1 it must not. In both cases it has
// to lead back to the profile.
TEST_F(ProfileTest, CountryPickerIsInFirstSetupModeOnlyWithoutAConfirmedCountry) {
    OpenProfile();
    for (std::int32_t confirmed : {0, 1}) {
        SCOPED_TRACE(confirmed);
        controller->hasConfirmedCountry = confirmed;
        Press(PageNode("buttonChangeCountry"));
        // Set by the page at creation, before the picker's first frame.
        const auto& picker = ComponentOf<SelectCountryBanner>(Popup());
        EXPECT_EQ(picker.firstSetup, confirmed == 0);
        EXPECT_EQ(picker.pageRedirect, "profile");
        engine.Destroy(Popup());
        Step();
    }
}

TEST_F(ProfileTest, CountryRowShowsTheNameThenTheListsNameForTheCode) {
    OpenProfile();
    // Three kinds of entry for the fallback: two countries with a name and one that is listed with
    // an empty name.
    controller->countries = {{"HR", "Croatia"}, {"DE", "Germany"}, {"XK", ""}};
    struct CountryCase {
        const char* name;
        const char* code;
        const char* shown;
    };
    // Tried in order are the account's own country name, the name listed for its code, the bare
    // code and finally a fixed text. For "XK" the list has an entry, but its name is empty, so the
    // code is shown.
    const CountryCase cases[] = {
        {"Croatia", "HR", "Croatia"},
        {"", "DE", "Germany"},  // detected, never picked
        {"", "ZZ", "ZZ"},       // not in the list
        {"", "XK", "XK"},       // listed without a name
        {"", "", "Not detected yet"},
    };
    for (const CountryCase& c : cases) {
        controller->countryName = c.name;
        controller->countryCode = c.code;
        Step();
        EXPECT_EQ(TextOf(PageNode("textCountryName")), c.shown)
            << "name \"" << c.name << "\", code \"" << c.code << '"';
    }
}

// Four units are the shortest password accepted. "abcd" has four, and two letters with the emoji
// make 2 + 2 = 4.
TEST_F(ProfileTest, PasswordLongerThanThreeUnitsIsSentAsItsDigest) {
    // Lengths are UTF-16 units: the emoji counts two.
    for (const std::string password : {"abcd", "ab\xF0\x9F\x98\x80"}) {
        SCOPED_TRACE(password);
        ProfileApp app;
        app.OpenProfile();
        app.ConfirmDeletion(password);
        const auto requests = app.DeletionRequests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(app.fake.http.exchanges[requests[0]].request.method, HttpMethod::Post);
        const StringValidator sv = StringValidator::For(app.platform);
        const std::string digest = sv.SHA256(password);
        // SHA-256 gives 32 bytes, hence 64 hexadecimal digits. This also keeps the log check below
        // from searching for an empty text, which would match each line.
        ASSERT_EQ(digest.size(), 64u);
        // Unlike in the detail editors, all the data is part of the signed head here, and the
        // secret comes last.
        const std::vector<std::string> head = {"intent=DeleteAccount", "userId=" + SampleAccount().userId,
                                               "password=" + digest};
        auto expected = head;
        expected.push_back("secret=" + sv.CalculateSecret(head));
        EXPECT_EQ(app.SentArguments(requests[0]), expected);
        app.Step();
        EXPECT_EQ(app.TopPopup(), nullptr) << "the popup closes once the password is handed over";
        // The digest stands in for the password towards the server, so it must not end up in the
        // log either.
        for (const auto& line : app.fake.log.lines) EXPECT_EQ(line.text.find(digest), std::string::npos) << line.text;
    }
}

TEST_F(ProfileTest, ShortPasswordIsRefusedWithoutARequest) {
    OpenProfile();
    // The last one looks like two characters and is 1 + 2 = 3 units, one short of the limit.
    for (const char* password : {"abc", "", "a\xF0\x9F\x98\x80"}) {
        SCOPED_TRACE(password);
        ConfirmDeletion(password);
        Step();
        EXPECT_TRUE(DeletionRequests().empty());
        EXPECT_EQ(Messages(), (std::vector<Message>{{"Oops!", "That password seems to be incorrect"}}));
        // Clears the message box, so that the next password is judged by its own message.
        // Destruction takes effect with the step that follows.
        for (Node* p : engine.Roots(Layer::Popup)) engine.Destroy(*p);
        Step();
    }
}

// The page creates the popup and hands it the page in one go; a user (or a
// script) can answer it before it has run a frame.
TEST_F(ProfileTest, DeletePopupAnswersInTheFrameItOpens) {
    struct SameFrameCase {
        const char* password;
        const char* button;
        std::size_t requests;
        std::vector<Message> messages;
    };
    const SameFrameCase cases[] = {
        {"hunter22", "buttonConfirm", 1, {}},
        {"abc", "buttonConfirm", 0, {{"Oops!", "That password seems to be incorrect"}}},
        {"hunter22", "buttonClose", 0, {}},
    };
    for (const SameFrameCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " with " << c.password);
        ProfileApp fresh;
        fresh.OpenProfile();
        // No step after this press: the popup has to work before its first frame.
        Press(fresh.PageNode("buttonDeleteAccount"));
        Node& popup = fresh.Popup();
        ASSERT_EQ(popup.name(), "DeleteAccountBanner");
        WidgetAt<InputField>(popup, "inputPassword").UserEdit(c.password);
        Press(popup, c.button);
        // Counted before the step, so the request must start within the press on the button.
        EXPECT_EQ(fresh.DeletionRequests().size(), c.requests);
        fresh.Step();
        EXPECT_EQ(fresh.Messages(), c.messages);
        // Looks for the dialog alone, since a message box may rightly be open after a refused
        // password.
        for (Node* p : fresh.engine.Roots(Layer::Popup))
            EXPECT_EQ(p->GetComponent<DeleteAccountBanner>(), nullptr) << "the popup closes";
        EXPECT_EQ(BindingErrors(fresh.fake.log), std::vector<std::string>{});
    }
}

TEST_F(ProfileTest, CancelClosesTheDeletePopupWithoutSending) {
    OpenProfile();
    Press(PageNode("buttonDeleteAccount"));
    Step();
    Node& popup = Popup();
    // Long enough to be accepted, so a popup that confirmed on closing would be caught by its
    // request.
    WidgetAt<InputField>(popup, "inputPassword").UserEdit("hunter22");
    Press(popup, "buttonClose");
    Step();
    EXPECT_EQ(TopPopup(), nullptr);
    EXPECT_TRUE(DeletionRequests().empty());
    EXPECT_TRUE(Messages().empty());
}

// A known code gets its own message. Anything else, a readable record with an unknown code as well
// as plain text, gets the general one with the whole body attached. Only success logs the user
// out.
TEST_F(ProfileTest, DeletionAnswers) {
    struct AnswerCase {
        const char* body;
        bool loggedOut;
        Message message;
    };
    const AnswerCase cases[] = {
        {R"({"code":"successDelete","data":""})", true, {"Account deleted", "Your account has been deleted."}},
        {R"({"code":"incorrectPassword","data":""})", false, {"Oops!", "That password seems to be incorrect"}},
        {R"({"code":"invalidToken","data":"x"})",
         false,
         {"Client Error", R"(Unexpected error. Restart the app. {"code":"invalidToken","data":"x"})"}},
        {"<html>busy</html>", false, {"Client Error", "Unexpected error. Restart the app. <html>busy</html>"}},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.body);
        ProfileApp fresh;  // each answer on an app of its own
        fresh.OpenProfile();
        // Called after the page is open, so that the save file checked below is known to be there
        // when the answer arrives.
        fresh.PutAccountFiles(true);
        fresh.ConfirmDeletion("hunter22");
        fresh.Step();
        fresh.fake.http.Respond(fresh.DeletionRequests().at(0), 200, c.body);
        fresh.Step(2);
        EXPECT_EQ(fresh.controller->page, c.loggedOut ? "welcome" : "profile");
        EXPECT_EQ(fresh.Messages(), std::vector<Message>{c.message});
        // The save file goes exactly when the user is logged out. A failed deletion must leave the
        // account on the device.
        EXPECT_EQ(fresh.storage.memory.Exists(kSaveFile), !c.loggedOut);
        // After a log-out the page is no longer the profile, so this check applies to the answers
        // that leave it open.
        if (ProfileCanvas* profile = fresh.Canvas()) {
            EXPECT_FALSE(ComponentOf<NETREK>(profile->node()).Take()) << "the answer was taken, not left waiting";
        }
    }
}

// The first answer is readable and the second is not. If the page kept the old record, the second
// attempt would again report an incorrect password.
TEST_F(ProfileTest, AnUnreadableAnswerIsNotTakenForThePreviousOne) {
    OpenProfile();
    ConfirmDeletion("hunter22");
    fake.http.Respond(DeletionRequests().at(0), 200, R"({"code":"incorrectPassword","data":""})");
    Step(2);
    for (Node* p : engine.Roots(Layer::Popup)) engine.Destroy(*p);
    Step();
    ConfirmDeletion("hunter23");
    // The body reaches the message in spite of the 502 status.
    fake.http.Respond(DeletionRequests().at(1), 502, "Bad gateway");
    Step(2);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Client Error", "Unexpected error. Restart the app. Bad gateway"}}));
}

TEST_F(ProfileTest, NoAnswerChangesNothing) {
    OpenProfile();
    PutAccountFiles(true);
    ConfirmDeletion("hunter22");
    fake.http.FailNetwork(DeletionRequests().at(0), "connection refused");
    Step(3);
    EXPECT_EQ(controller->page, "profile");
    EXPECT_TRUE(Messages().empty());
    // The record was emptied when the files were put in place, so a single deletion since then
    // would show.
    EXPECT_TRUE(storage.deleted.empty());
}

// Repeats the log-out with and without a transactions file and with and without ads. The order of
// deletion has to be the same in each case.
TEST_F(ProfileTest, LogOutRemovesTheAccountFilesInOrderAndKeepsGiveaways) {
    struct LogOutCase {
        bool withTransactions;
        bool withAds;
        std::vector<std::string> deleted;
    };
    const LogOutCase cases[] = {
        {true, true, {"/AdGateMedia_MyOffers.json", "/data.bin", "/Transactions.json"}},
        // A file missing now may still be on its way to the disk: it is removed all the same.
        {false, true, {"/AdGateMedia_MyOffers.json", "/data.bin", "/Transactions.json"}},
        {true, false, {"/AdGateMedia_MyOffers.json", "/data.bin", "/Transactions.json"}},
    };
    for (const LogOutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "transactions file " << c.withTransactions << ", ads " << c.withAds);
        ProfileApp fresh;
        fresh.OpenProfile(c.withAds);
        // Default entries are enough here. They only have to be there, so that clearing the lists
        // can be noticed.
        fresh.controller->transactions.resize(2);
        fresh.controller->myOffers.resize(3);
        // Kept through the log-out, like the giveaways file on disk, while the transactions and
        // offers are dropped.
        fresh.controller->participatingGiveaways = {"g1"};
        fresh.PutAccountFiles(c.withTransactions);
        // Confirms the starting state, without which the later check for a hidden menu would prove
        // nothing.
        ASSERT_TRUE(fresh.controller->menuCanvas->visible);
        Press(fresh.PageNode("buttonLogOut"));
        // Compared before a frame is run: the files have to be gone when the press returns.
        EXPECT_EQ(fresh.storage.deleted, c.deleted);
        EXPECT_TRUE(fresh.storage.memory.Exists(kGiveawaysFile));
        EXPECT_FALSE(fresh.storage.memory.Exists(kSaveFile));
        EXPECT_FALSE(fresh.storage.memory.Exists(kMyOffersFile));
        EXPECT_FALSE(fresh.storage.memory.Exists(kTransactionsFile));
        EXPECT_TRUE(fresh.controller->transactions.empty());
        EXPECT_TRUE(fresh.controller->myOffers.empty());
        EXPECT_EQ(fresh.controller->participatingGiveaways, std::vector<std::string>{"g1"});
        EXPECT_FALSE(fresh.controller->menuCanvas->visible);
        if (c.withAds) {
            // Removed after the switch and the hidden menu, as the steps go.
            EXPECT_EQ(fresh.ads->destroyedOnPage, std::vector<std::string>{"welcome"});
            EXPECT_FALSE(fresh.ads->menuVisibleWhenDestroyed);
        } else {
            EXPECT_TRUE(fresh.ads->destroyedOnPage.empty());
        }
        fresh.Step(2);
        EXPECT_EQ(fresh.controller->page, "welcome");
        EXPECT_EQ(fresh.Messages(), (std::vector<Message>{{"Logged out", "You have been logged out."}}));
        // Asked again after two frames, in case opening the welcome page should bring the menu
        // back.
        EXPECT_FALSE(fresh.controller->menuCanvas->visible);
        // Also covers the case without a transactions file: removing a file that is not there must
        // not be logged as a failure.
        EXPECT_FALSE(fresh.fake.log.Contains("failed"));
    }
}

TEST_F(ProfileTest, LogOutOfAnUnknownTypeShowsNoMessage) {
    OpenProfile();
    // Called directly, as this value belongs to none of the messages tested above. The log-out
    // itself must still happen.
    ComponentOf<ProfileCanvas>(Page()).LogOut(2);
    Step(2);
    EXPECT_EQ(controller->page, "welcome");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ProfileTest, ARestartAfterLogOutFindsNoAccount) {
    OpenProfile();
    Press(PageNode("buttonLogOut"));
    Step();
    ProfileApp next;
    // The files are all that passes from the first app to the second, as in a real restart.
    next.storage.memory.files = storage.memory.files;
    // OpenProfile would write the sample account back into storage and spoil the test, so the app
    // is created directly.
    next.controller = &CreateApplication(next.engine, next.templates);
    next.Step(3);
    EXPECT_EQ(next.controller->page, "welcome");
}

TEST_F(ProfileTest, ConfirmAfterItsPageIsGoneSendsNothing) {
    OpenProfile();
    Press(PageNode("buttonDeleteAccount"));
    Step();
    Node& popup = Popup();
    // The page gone while its popup is still up.
    engine.Destroy(Page());
    Step();
    ASSERT_TRUE(engine.IsAlive(popup.id()));
    // The popup's reference to its page must read as null once the page is destroyed, so that it
    // can tell the page is gone.
    EXPECT_EQ(ComponentOf<DeleteAccountBanner>(popup).parent.get(), nullptr);
    WidgetAt<InputField>(popup, "inputPassword").UserEdit("hunter22");
    // The password is long enough to be accepted, so the missing page is the one thing that can
    // stop the request.
    ComponentOf<DeleteAccountBanner>(popup).Confirm();
    Step();
    EXPECT_TRUE(DeletionRequests().empty());
}

}  // namespace

// The dark-theme switch starts where the setting app.theme puts the run, and
// a change applies to the frame settings the renderers read at once, also
// when the profile is opened again.
TEST(ProfileTheme, TheSwitchStartsFromTheSettingAndAppliesAtOnce) {
    for (const char* theme : {"light", "dark"}) {
        SCOPED_TRACE(theme);
        ProfileApp app;
        // Set before the app is created, because the theme is taken from the settings as it
        // starts.
        app.fake.settings.app.theme = theme;
        app.OpenProfile();
        // The conversion makes this a comparison of text. Two plain character pointers would be
        // compared by address.
        const bool dark = std::string(theme) == "dark";
        auto& toggle = WidgetAt<Toggle>(app.engine.Roots(Layer::Page).back(), "toggleDarkTheme");
        EXPECT_EQ(toggle.isOn, dark);
        EXPECT_EQ(app.engine.frameSettings().darkTheme, dark);

        toggle.UserSet(!dark);
        // Checked with no frame in between, so the change must be applied inside the switch's own
        // handler.
        EXPECT_EQ(app.engine.frameSettings().darkTheme, !dark);

        app.controller->SwitchPage("home");
        // Lets the home page settle before the profile is opened a second time.
        app.Step(40);
        app.controller->SwitchPage("profile");
        app.Step(2);
        // The switch is looked up again, since the reference from above belongs to the page that
        // was left. Its state has to come from the user's choice and not from the setting, which
        // still names the old theme.
        EXPECT_EQ(WidgetAt<Toggle>(app.engine.Roots(Layer::Page).back(), "toggleDarkTheme").isOn, !dark);
        EXPECT_EQ(app.engine.frameSettings().darkTheme, !dark);
    }
}
