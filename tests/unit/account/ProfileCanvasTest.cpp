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
#include "support/FakePlatform.h"
#include "unit/account/Need.h"

namespace {

using accounttest::LabelText;
using accounttest::Need;

// Storage that remembers the order of deletions.
class RecordingStorage final : public Storage {
public:
    bool Exists(std::string_view name) const override { return memory.Exists(name); }
    Result<std::string> Read(std::string_view name) const override { return memory.Read(name); }
    Result<void> Write(std::string_view name, std::string_view bytes) override { return memory.Write(name, bytes); }
    Result<void> Delete(std::string_view name) override {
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
    QM_COMPONENT(RecordingAds)

public:
    void RequestBanner() override { ++requested; }
    void DestroyBanner() override {
        Controller* c = Controller::Find(engine());
        destroyedOnPage.push_back(c->page);
        menuVisibleWhenDestroyed = c->menuCanvas->visible;
    }
    int requested = 0;
    std::vector<std::string> destroyedOnPage;
    bool menuVisibleWhenDestroyed = true;
};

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
    ProfileApp() {
        templates.pages[PageId::profile] = &ProfileCanvas::Template;
        templates.applicationComponents = [](Node& app) { app.AddComponent<RecordingAds>(); };
        // The real home page would open its refreshing splash over the profile.
        templates.pages[PageId::home] = [] { return PlaceholderCanvas::Template("home", "Home"); };
    }

    // A returning user (a save file) on the profile page.
    void OpenProfile(bool withAds = true) {
        storage.memory.files[kSaveFile] = SaveController().Encode();
        controller = &CreateApplication(engine, templates);
        Step(3);
        ads = engine.FindWithTag(Controller::kTag)->GetComponent<RecordingAds>();
        if (withAds) controller->adController = ads;
        controller->userId = "17";
        controller->SwitchPage("profile");
        Step();
        ASSERT_NE(Page(), nullptr);
    }
    void Step(int frames = 1) { StepFrames(engine, fake.clock, frames); }

    ProfileCanvas* Page() const {
        auto roots = engine.Roots(Layer::Page);
        return roots.empty() ? nullptr : roots.back()->GetComponent<ProfileCanvas>();
    }
    Node& PageNode(std::string_view name) const { return Need(*engine.Roots(Layer::Page).back(), name); }
    Node* TopPopup() const {
        auto popups = engine.PopupsInDrawOrder();
        return popups.empty() ? nullptr : popups.back();
    }
    // Presses like a user: only a visible, usable button.
    static void Press(Node& button) {
        auto* b = button.As<Button>();
        ASSERT_NE(b, nullptr) << button.name();
        ASSERT_TRUE(b->usable && button.ActiveInHierarchy()) << button.name();
        b->onClick.Invoke();
    }
    std::vector<Message> Messages() const {
        std::vector<Message> shown;
        for (Node* p : engine.Roots(Layer::Popup))
            if (auto* m = p->GetComponent<GeneralMessageBanner>())
                if (!engine.IsDestroyPending(*p)) shown.push_back({m->textTitle->text, m->textMessage->text});
        return shown;
    }
    // Opens the delete-account popup and confirms with the password.
    void ConfirmDeletion(const std::string& typed) {
        Press(PageNode("buttonDeleteAccount"));
        Step();
        Node* popup = TopPopup();
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->GetComponent<DeleteAccountBanner>(), nullptr);
        Need<InputField>(*popup, "inputPassword").UserEdit(typed);
        Press(Need(*popup, "buttonConfirm"));
    }
    // Indices of the deletion requests, in start order.
    std::vector<std::size_t> DeletionRequests() const {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < fake.http.exchanges.size(); ++i)
            if (fake.http.exchanges[i].request.url.find("intent=DeleteAccount") != std::string::npos)
                found.push_back(i);
        return found;
    }
    std::vector<std::string> SentArguments(std::size_t index) const {
        return ::SentArguments(fake.http.exchanges[index].request);
    }
    void PutAccountFiles(bool withTransactions) {
        storage.memory.files[kMyOffersFile] = "[]";
        storage.memory.files[kSaveFile] = SaveController().Encode();
        if (withTransactions) storage.memory.files[kTransactionsFile] = "[]";
        storage.memory.files[kGiveawaysFile] = "g1,";
        storage.deleted.clear();
    }

    ApplicationTemplates templates = MakeApplicationTemplates();
    FakePlatform fake;
    RecordingStorage storage;
    Platform platform{fake.clock,     fake.http, fake.pictures, storage,      fake.device,
                      fake.bannerAds, fake.log,  fake.culture,  fake.settings};
    Engine engine{platform};
    Controller* controller = nullptr;
    RecordingAds* ads = nullptr;
};

class ProfileTest : public ::testing::Test, public ProfileApp {};

TEST_F(ProfileTest, ValueLabelsShowTheirStateKeysWithFallbacks) {
    OpenProfile();
    struct LabelCase {
        const char* node;
        const char* key;
        const char* fallback;  // null: none needed
    };
    const LabelCase cases[] = {
        {"textFirstName", "firstName", "No first name"},
        {"textLastName", "lastName", "No last name"},
        {"textEmail", "email", nullptr},
        {"textCoins", "coins", nullptr},
        {"textCoinsEarned", "coinsEarned", nullptr},
        {"textCoinsSpent", "coinsSpent", nullptr},
        {"textPhoneNumber", "phoneNumber", "No phone number"},
        {"textPaypalEmail", "paypalEmail", "Not set"},
        {"textBitcoinAddress", "bitcoinAddress", "Not set"},
        {"textSteamProfileUrl", "steamProfileUrl", "Not set"},
        {"textSteamTradeUrl", "steamTradeUrl", "Not set"},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.node);
        Node& n = PageNode(c.node);
        ASSERT_NE(n.As<Label>(), nullptr);
        auto* writer = n.GetComponent<WriteLabel>();
        ASSERT_NE(writer, nullptr);
        EXPECT_EQ(writer->label, c.key);
        EXPECT_TRUE(writer->refresh);
        if (c.fallback) {
            EXPECT_EQ(writer->exception, c.fallback);
        }
    }
}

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
        ASSERT_NE(TopPopup(), nullptr);
        EXPECT_EQ(TopPopup()->name(), popup);
        engine.Destroy(*TopPopup());
        Step();
    }
    EXPECT_EQ(LabelText(*engine.Roots(Layer::Page).back(), "buttonLogOut"), "Log out");
    EXPECT_EQ(LabelText(*engine.Roots(Layer::Page).back(), "buttonDeleteAccount"), "Delete account");
    Press(PageNode("navAboutUs"));
    EXPECT_EQ(controller->page, "aboutUs");
}

TEST_F(ProfileTest, CountryPickerIsInFirstSetupModeOnlyWithoutAConfirmedCountry) {
    OpenProfile();
    for (std::int32_t confirmed : {0, 1}) {
        SCOPED_TRACE(confirmed);
        controller->hasConfirmedCountry = confirmed;
        Press(PageNode("buttonChangeCountry"));
        // Set by the page at creation, before the picker's first frame.
        auto* picker = TopPopup()->GetComponent<SelectCountryBanner>();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->firstSetup, confirmed == 0);
        EXPECT_EQ(picker->pageRedirect, "profile");
        engine.Destroy(*TopPopup());
        Step();
    }
}

TEST_F(ProfileTest, CountryRowShowsTheNameThenTheCode) {
    OpenProfile();
    struct CountryCase {
        const char* name;
        const char* code;
        const char* shown;
    };
    const CountryCase cases[] = {
        {"Croatia", "HR", "Croatia"},
        {"", "HR", "HR"},
        {"", "", "Not detected yet"},
    };
    for (const CountryCase& c : cases) {
        controller->countryName = c.name;
        controller->countryCode = c.code;
        Step();
        EXPECT_EQ(Need<Label>(*engine.Roots(Layer::Page).back(), "textCountryName").text, c.shown);
    }
}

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
        ASSERT_EQ(digest.size(), 64u);
        const std::vector<std::string> head = {"intent=DeleteAccount", "userId=17", "password=" + digest};
        auto expected = head;
        expected.push_back("secret=" + sv.CalculateSecret(head));
        EXPECT_EQ(app.SentArguments(requests[0]), expected);
        app.Step();
        EXPECT_EQ(app.TopPopup(), nullptr) << "the popup closes once the password is handed over";
        for (const auto& line : app.fake.log.lines) EXPECT_EQ(line.text.find(digest), std::string::npos) << line.text;
    }
}

TEST_F(ProfileTest, ShortPasswordIsRefusedWithoutARequest) {
    OpenProfile();
    for (const char* password : {"abc", "", "a\xF0\x9F\x98\x80"}) {
        SCOPED_TRACE(password);
        ConfirmDeletion(password);
        Step();
        EXPECT_TRUE(DeletionRequests().empty());
        EXPECT_EQ(Messages(), (std::vector<Message>{{"Oops!", "That password seems to be incorrect"}}));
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
        Press(fresh.PageNode("buttonDeleteAccount"));
        Node* popup = fresh.TopPopup();
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->name(), "DeleteAccountBanner");
        Need<InputField>(*popup, "inputPassword").UserEdit(c.password);
        Press(Need(*popup, c.button));
        EXPECT_EQ(fresh.DeletionRequests().size(), c.requests);
        fresh.Step();
        EXPECT_EQ(fresh.Messages(), c.messages);
        for (Node* p : fresh.engine.Roots(Layer::Popup))
            EXPECT_EQ(p->GetComponent<DeleteAccountBanner>(), nullptr) << "the popup closes";
        EXPECT_FALSE(fresh.fake.log.Contains("Binding:"));
    }
}

TEST_F(ProfileTest, CancelClosesTheDeletePopupWithoutSending) {
    OpenProfile();
    Press(PageNode("buttonDeleteAccount"));
    Step();
    Node* popup = TopPopup();
    ASSERT_NE(popup, nullptr);
    Need<InputField>(*popup, "inputPassword").UserEdit("hunter22");
    Press(Need(*popup, "buttonClose"));
    Step();
    EXPECT_EQ(TopPopup(), nullptr);
    EXPECT_TRUE(DeletionRequests().empty());
    EXPECT_TRUE(Messages().empty());
}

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
        fresh.PutAccountFiles(true);
        fresh.ConfirmDeletion("hunter22");
        fresh.Step();
        fresh.fake.http.Respond(fresh.DeletionRequests().at(0), 200, c.body);
        fresh.Step(2);
        EXPECT_EQ(fresh.controller->page, c.loggedOut ? "welcome" : "profile");
        EXPECT_EQ(fresh.Messages(), std::vector<Message>{c.message});
        EXPECT_EQ(fresh.storage.memory.Exists(kSaveFile), !c.loggedOut);
    }
}

TEST_F(ProfileTest, AnUnreadableAnswerIsNotTakenForThePreviousOne) {
    OpenProfile();
    ConfirmDeletion("hunter22");
    fake.http.Respond(DeletionRequests().at(0), 200, R"({"code":"incorrectPassword","data":""})");
    Step(2);
    for (Node* p : engine.Roots(Layer::Popup)) engine.Destroy(*p);
    Step();
    ConfirmDeletion("hunter23");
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
    EXPECT_TRUE(storage.deleted.empty());
}

TEST_F(ProfileTest, LogOutRemovesTheAccountFilesInOrderAndKeepsGiveaways) {
    struct LogOutCase {
        bool withTransactions;
        bool withAds;
        std::vector<std::string> deleted;
    };
    const LogOutCase cases[] = {
        {true, true, {"/AdGateMedia_MyOffers.json", "/data.bin", "/Transactions.json"}},
        {false, true, {"/AdGateMedia_MyOffers.json", "/data.bin"}},
        {true, false, {"/AdGateMedia_MyOffers.json", "/data.bin", "/Transactions.json"}},
    };
    for (const LogOutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "transactions file " << c.withTransactions << ", ads " << c.withAds);
        ProfileApp fresh;
        fresh.OpenProfile(c.withAds);
        fresh.controller->transactions.resize(2);
        fresh.controller->myOffers.resize(3);
        fresh.controller->participatingGiveaways = {"g1"};
        fresh.PutAccountFiles(c.withTransactions);
        ASSERT_TRUE(fresh.controller->menuCanvas->visible);
        fresh.Press(fresh.PageNode("buttonLogOut"));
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
        EXPECT_FALSE(fresh.controller->menuCanvas->visible);
        EXPECT_FALSE(fresh.fake.log.Contains("failed"));
    }
}

TEST_F(ProfileTest, LogOutOfAnUnknownTypeShowsNoMessage) {
    OpenProfile();
    Page()->LogOut(2);
    Step(2);
    EXPECT_EQ(controller->page, "welcome");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ProfileTest, ARestartAfterLogOutFindsNoAccount) {
    OpenProfile();
    Press(PageNode("buttonLogOut"));
    Step();
    ProfileApp next;
    next.storage.memory.files = storage.memory.files;
    next.controller = &CreateApplication(next.engine, next.templates);
    next.Step(3);
    EXPECT_EQ(next.controller->page, "welcome");
}

TEST_F(ProfileTest, ConfirmAfterItsPageIsGoneSendsNothing) {
    OpenProfile();
    Press(PageNode("buttonDeleteAccount"));
    Step();
    Node* popup = TopPopup();
    ASSERT_NE(popup, nullptr);
    // The page gone while its popup is still up.
    engine.Destroy(*engine.Roots(Layer::Page).back());
    Step();
    ASSERT_TRUE(engine.IsAlive(popup->id()));
    EXPECT_EQ(popup->GetComponent<DeleteAccountBanner>()->parent.get(), nullptr);
    Need<InputField>(*popup, "inputPassword").UserEdit("hunter22");
    popup->GetComponent<DeleteAccountBanner>()->Confirm();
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
        app.fake.settings.app.theme = theme;
        app.OpenProfile();
        const bool dark = std::string(theme) == "dark";
        auto& toggle = Need<Toggle>(*app.engine.Roots(Layer::Page).back(), "toggleDarkTheme");
        EXPECT_EQ(toggle.isOn, dark);
        EXPECT_EQ(app.engine.frameSettings().darkTheme, dark);

        toggle.UserSet(!dark);
        EXPECT_EQ(app.engine.frameSettings().darkTheme, !dark);

        app.controller->SwitchPage("home");
        app.Step(40);
        app.controller->SwitchPage("profile");
        app.Step(2);
        EXPECT_EQ(Need<Toggle>(*app.engine.Roots(Layer::Page).back(), "toggleDarkTheme").isOn, !dark);
        EXPECT_EQ(app.engine.frameSettings().darkTheme, !dark);
    }
}
