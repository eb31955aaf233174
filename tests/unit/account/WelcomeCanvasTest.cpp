/*
 * Drives the welcome page from the e-mail form through registration or login to the home page,
 * against fake HTTP, storage, device and log. A test types into fields, presses the one proceed
 * button and answers the newest backend exchange; the page's step and its visible form then tell
 * where the flow stands. Requests are compared as whole argument lists with a signature that the
 * tests compute themselves. The helpers build on each other: PassEmail gets past the first form,
 * and ToAccountCreated continues from there to the final one. Positions in the backend list
 * therefore count from the e-mail check at index 0. Parameterized suites cover the input limits,
 * the answers that move the page on and those that stop it.
 */
#include "account/WelcomeCanvas.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "core/PageController.h"
#include "core/PlaceholderCanvas.h"
#include "core/SaveController.h"
#include "net/QueryText.h"
#include "net/StringValidator.h"
#include "platform/ui/Builder.h"
#include "platform/ui/PrimaryButton.h"
#include "support/AppFixture.h"

namespace {

// Counts pieces, not bytes: 46 repeats of a two-byte character give 92 bytes. Zero times gives an
// empty string.
std::string Repeat(std::string_view piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

// Puts both texts into the JSON as they are, without escaping, so neither may contain a quote or a
// backslash.
std::string ResponseBody(std::string_view code, std::string_view data = "") {
    return "{\"code\":\"" + std::string(code) + "\",\"data\":\"" + std::string(data) + "\"}";
}

// Each test starts on the e-mail form of an app launched without a saved account, and the page is
// looked up anew on each call. A reference kept from Canvas() is good only while the welcome page
// is shown.
class WelcomeTest : public AppFixture {
protected:
    void SetUp() override {
        templates.pages[PageId::welcome] = &WelcomeCanvas::Template;
        // A bare home page: nothing it would send or open mixes with the welcome page's exchanges.
        templates.pages[PageId::home] = [] { return PlaceholderCanvas::Template("home", "Home"); };
        // The templates have to be in place by now, because launching without an account leads
        // straight to the welcome page.
        Launch(false);
        Step();
        Canvas();
    }

    WelcomeCanvas& Canvas() const { return ComponentOf<WelcomeCanvas>(Page()); }
    // Replaces the field's text rather than adding to it, so a second call for the same field
    // stands for a corrected entry.
    void Type(std::string_view input, std::string text) {
        WidgetAt<InputField>(Page(), input).UserEdit(std::move(text));
    }
    // As a user presses: the button must be shown and usable.
    void Press(std::string_view name) { ::Press(Page(), name); }
    std::string ButtonText() { return TextAt(Page(), "buttonProceed"); }
    bool ButtonUsable() { return WidgetAt<Button>(Page(), "buttonProceed").usable; }
    // Reads the node's own visible flag, which is what the page switches when it moves from one
    // form to another.
    bool FormShown(std::string_view form) { return NodeAt(Page(), form).visible; }

    // The backend exchanges, in start order (the IP lookup is not one).
    std::vector<std::size_t> Backend() const {
        // Holds indexes into the fake's full exchange list. Backend()[1] is thus the second
        // backend request even if other traffic lies between the two.
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < fake.http.exchanges.size(); ++i)
            if (fake.http.exchanges[i].request.url.find("/Authenticate?") != std::string::npos) found.push_back(i);
        return found;
    }
    // The argument list of an exchange as the page built it.
    std::vector<std::string> Args(std::size_t index) const { return SentArguments(fake.http.exchanges[index].request); }
    // The list with its signature, as the backend expects it.
    std::vector<std::string> Signed(std::vector<std::string> args) const {
        // The secret covers the arguments before it is added, in the order given. Since the lists
        // are compared element by element, the tests fix the order of the arguments as well as
        // their values.
        StringValidator sv = StringValidator::For(fake.platform);
        args.push_back("secret=" + sv.CalculateSecret(args));
        return args;
    }
    // The digest a password is expected to be sent as; requests are compared with this and not
    // with the typed text.
    std::string Digest(std::string_view text) const { return StringValidator::For(fake.platform).SHA256(text); }

    // Responds to the newest backend exchange, so a test must have caused the request it means to
    // answer. A failed ASSERT here ends the helper and not the test.
    void Answer(long status, std::string body) {
        ASSERT_FALSE(Backend().empty());
        fake.http.Respond(Backend().back(), status, std::move(body));
        Step();  // delivered between frames
        Step();  // handled
    }
    // Wraps a code word in a successful response. A string literal as first argument selects this
    // overload, a number the one above.
    void Answer(std::string_view code, std::string_view data = "") { Answer(200, ResponseBody(code, data)); }

    // The e-mail step done; the backend answers `code`.
    void PassEmail(std::string_view code, std::string address = "user@example.org") {
        Type("inputEmail", std::move(address));
        Press("buttonProceed");
        // Leaves one backend exchange behind, so a password request that follows is the second, at
        // index 1.
        Answer(code);
    }
    // Takes the registration up to the final form without accepting it. The password has nine
    // characters, within the limits, and the page has to be on its e-mail form when this is
    // called.
    void ToAccountCreated(std::string_view data) {
        PassEmail("eMailNotExists");
        Type("inputPasswordCreate", "secret123");
        Type("inputPasswordCreateConfirm", "secret123");
        Press("buttonProceed");
        Answer("accountCreated", data);
    }

    // Expects the top popup to be a message with both a title and a text; the result is empty only
    // when no popup is open.
    std::optional<std::pair<std::string, std::string>> LastMessage() const {
        auto popups = Popups();
        if (popups.empty()) return std::nullopt;
        Node* top = popups.back();
        return std::pair{TextAt(top, "textTitle"), TextAt(top, "textMessage")};
    }
    void ExpectMessage(std::string_view title, std::string_view text) {
        auto m = LastMessage();
        // ASSERT is needed here because the lines below read the optional, which must not happen
        // when it is empty.
        ASSERT_TRUE(m.has_value()) << "no message for " << title;
        EXPECT_EQ(m->first, title);
        EXPECT_EQ(m->second, text);
    }
};

TEST_F(WelcomeTest, StartsOnTheEmailFormWithTheRealLayout) {
    EXPECT_EQ(Canvas().step, "email");
    EXPECT_TRUE(FormShown("formWelcomeEmail"));
    EXPECT_FALSE(FormShown("formPasswordCreate"));
    EXPECT_FALSE(FormShown("formPasswordInput"));
    EXPECT_FALSE(FormShown("formAccountCreated"));
    EXPECT_EQ(ButtonText(), "Proceed");
    EXPECT_TRUE(ButtonUsable());
    // The three password fields hide what is typed, while the address stays readable.
    EXPECT_TRUE(WidgetAt<InputField>(Page(), "inputPasswordCreate").password);
    EXPECT_TRUE(WidgetAt<InputField>(Page(), "inputPasswordCreateConfirm").password);
    EXPECT_TRUE(WidgetAt<InputField>(Page(), "inputPasswordLogin").password);
    EXPECT_FALSE(WidgetAt<InputField>(Page(), "inputEmail").password);
    EXPECT_FALSE(controller->menuCanvas->visible);
}

TEST_F(WelcomeTest, TermsLinkOpensTheConfiguredAddress) {
    Press("buttonViewTOS");
    // Comparing the whole list shows that the link was opened once and that nothing else was
    // opened with it.
    EXPECT_EQ(fake.device.opened, std::vector<std::string>{fake.settings.links.terms_of_service});
    EXPECT_TRUE(Backend().empty());
}

// An address and whether the page should send it. The cases together describe the rule: 5 to 50
// UTF-16 units, with an @ and a dot somewhere, in either order.
struct EmailCase {
    const char* name;
    std::string address;
    bool accepted;
};

// Prints the address too, because the case name alone does not show spaces or characters outside
// ASCII.
void PrintTo(const EmailCase& c, std::ostream* os) {
    *os << c.name << " \"" << c.address << '"';
}

class EmailValidationTest : public WelcomeTest, public ::testing::WithParamInterface<EmailCase> {};

TEST_P(EmailValidationTest, SendsOnlyValidAddresses) {
    const EmailCase& c = GetParam();
    Type("inputEmail", c.address);
    Press("buttonProceed");
    if (c.accepted) {
        // Checked without a Step: the request starts within the press itself, and so does the
        // change to the waiting text.
        ASSERT_EQ(Backend().size(), 1u);
        EXPECT_EQ(fake.http.exchanges[Backend()[0]].request.method, HttpMethod::Post);
        // The address is compared exactly as typed, so trimming it or changing its case would fail
        // here.
        EXPECT_EQ(Args(Backend()[0]), Signed({"intent=CheckEmailExists", "email=" + c.address}));
        EXPECT_FALSE(ButtonUsable());
        EXPECT_EQ(ButtonText(), "Please wait...");
        EXPECT_FALSE(LastMessage().has_value());
    } else {
        EXPECT_TRUE(Backend().empty());
        Step();
        ExpectMessage("Oops!", "Please enter a valid e-mail address.");
        EXPECT_TRUE(ButtonUsable());
        EXPECT_EQ(ButtonText(), "Proceed");
    }
    // True in both branches: a refused address stays on the form, and an accepted one has had no
    // answer yet. The step moves with the answer, not with the press.
    EXPECT_EQ(Canvas().step, "email");
}

// The limits are met from both sides: 44 letters plus the 6 of "@ex.io" make 50 and pass, 45 make
// 51 and fail. With accents, 46 + 4 = 50 units pass although they take 96 bytes. With emoji, 24 *
// 2 + 4 = 52 units fail although they are just 28 characters.
INSTANTIATE_TEST_SUITE_P(
    Addresses, EmailValidationTest,
    ::testing::Values(EmailCase{"FourChars", "a@.b", false}, EmailCase{"FiveChars", "a@b.c", true},
                      EmailCase{"DotBeforeAt", "a.b@c", true},
                      EmailCase{"FiftyChars", Repeat("a", 44) + "@ex.io", true},
                      EmailCase{"FiftyOneChars", Repeat("a", 45) + "@ex.io", false},
                      EmailCase{"NoAt", "user.example.org", false}, EmailCase{"NoDot", "user@example", false},
                      // Lengths are UTF-16 units, not bytes: 50 units in 96 bytes pass,
                      // and each emoji is two units.
                      EmailCase{"FiftyUnitsOfAccents", Repeat("\xC3\xA9", 46) + "@b.c", true},
                      EmailCase{"FiftyTwoUnitsOfEmoji", Repeat("\xF0\x9F\x98\x80", 24) + "@b.c", false},
                      EmailCase{"KeptAsTyped", " User@Example.org ", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A pair of entries for the two registration fields, with the message the page should refuse them
// with.
struct PasswordCase {
    const char* name;
    std::string password;
    std::string confirm;
    const char* message;  // null: accepted
};

void PrintTo(const PasswordCase& c, std::ostream* os) {
    *os << c.name;
}

class PasswordCreateTest : public WelcomeTest, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordCreateTest, ChecksLengthThenMatch) {
    PassEmail("eMailNotExists");
    const PasswordCase& c = GetParam();
    Type("inputPasswordCreate", c.password);
    Type("inputPasswordCreateConfirm", c.confirm);
    Press("buttonProceed");
    if (c.message) {
        // The one exchange is the e-mail check made by PassEmail.
        EXPECT_EQ(Backend().size(), 1u) << "nothing is sent";
        Step();
        ExpectMessage("Oops!", c.message);
        EXPECT_TRUE(ButtonUsable());
    } else {
        ASSERT_EQ(Backend().size(), 2u);
        // The request carries the digest in place of the password, and the address from the
        // previous form, which the page has to remember after hiding it.
        EXPECT_EQ(Args(Backend()[1]),
                  Signed({"intent=CreateAccount", "email=user@example.org", "password=" + Digest(c.password)}));
        EXPECT_EQ(ButtonText(), "Please wait...");
        EXPECT_FALSE(ButtonUsable());
    }
    EXPECT_EQ(Canvas().step, "passwordCreate");
}

// Shared by the cases that are too short or too long, including the one that is also a mismatch.
constexpr const char* kLength = "Password length must be between 6 and 32 characters.";

// The pair "abc" and "xyz" breaks both rules and must get the length message, which fixes the
// order of the two checks. "abcdefgh" and "abcdefgi" have a valid length and differ in the last
// letter, so they reach the comparison.
INSTANTIATE_TEST_SUITE_P(
    Passwords, PasswordCreateTest,
    ::testing::Values(PasswordCase{"FiveChars", "abcde", "abcde", kLength},
                      PasswordCase{"SixChars", "abcdef", "abcdef", nullptr},
                      PasswordCase{"ThirtyTwoChars", Repeat("p", 32), Repeat("p", 32), nullptr},
                      PasswordCase{"ThirtyThreeChars", Repeat("p", 33), Repeat("p", 33), kLength},
                      PasswordCase{"Mismatch", "abcdefgh", "abcdefgi", "Passwords do not match. Let's try again."},
                      PasswordCase{"LengthBeforeMatch", "abc", "xyz", kLength},
                      PasswordCase{"SixUnitsOfAccents", Repeat("\xC3\xA9", 6), Repeat("\xC3\xA9", 6), nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct LoginCase {
    const char* name;
    std::string password;
    bool accepted;
};

void PrintTo(const LoginCase& c, std::ostream* os) {
    *os << c.name;
}

class PasswordLoginTest : public WelcomeTest, public ::testing::WithParamInterface<LoginCase> {};

// The login form applies the same limits of 6 and 32 as registration, before sending anything.
TEST_P(PasswordLoginTest, ChecksLength) {
    PassEmail("eMailExists");
    const LoginCase& c = GetParam();
    Type("inputPasswordLogin", c.password);
    Press("buttonProceed");
    if (c.accepted) {
        ASSERT_EQ(Backend().size(), 2u);
        EXPECT_EQ(Args(Backend()[1]),
                  Signed({"intent=LoginAccount", "email=user@example.org", "password=" + Digest(c.password)}));
        EXPECT_EQ(ButtonText(), "Please wait...");
    } else {
        EXPECT_EQ(Backend().size(), 1u);
        Step();
        // The same words as for credentials the backend refuses: the message does not say that the
        // length was the reason.
        ExpectMessage("Oops!", "That password seems to be invalid.");
        EXPECT_TRUE(ButtonUsable());
    }
    EXPECT_EQ(Canvas().step, "passwordInput");
}

INSTANTIATE_TEST_SUITE_P(Passwords, PasswordLoginTest,
                         ::testing::Values(LoginCase{"FiveChars", "abcde", false},
                                           LoginCase{"SixChars", "abcdef", true},
                                           LoginCase{"ThirtyTwoChars", Repeat("p", 32), true},
                                           LoginCase{"ThirtyThreeChars", Repeat("p", 33), false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Links a backend word to the form it opens and to the step name the page then holds. The form and
// the step have different names, so both are listed.
struct EmailAnswerCase {
    const char* code;
    const char* form;
    const char* step;
};

void PrintTo(const EmailAnswerCase& c, std::ostream* os) {
    *os << c.code;
}

class EmailAnswerTest : public WelcomeTest, public ::testing::WithParamInterface<EmailAnswerCase> {};

TEST_P(EmailAnswerTest, FadesInTheNextForm) {
    PassEmail(GetParam().code);
    EXPECT_EQ(Canvas().step, GetParam().step);
    EXPECT_FALSE(FormShown("formWelcomeEmail"));
    EXPECT_TRUE(FormShown(GetParam().form));
    EXPECT_TRUE(ButtonUsable());
    EXPECT_EQ(ButtonText(), "Proceed");
    // Fading in from transparent, then at full opacity.
    OpacityGroup* group = &WidgetAt<OpacityGroup>(Page(), GetParam().form);
    // Answer has run two frames by now, enough to show the form but not to finish the fade. Eight
    // more frames must complete it, so a longer fade would need a larger number of steps below.
    EXPECT_LT(group->alpha, 1.0f);
    Step(8);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_FALSE(LastMessage().has_value());
}

INSTANTIATE_TEST_SUITE_P(Words, EmailAnswerTest,
                         ::testing::Values(EmailAnswerCase{"eMailNotExists", "formPasswordCreate", "passwordCreate"},
                                           EmailAnswerCase{"eMailExists", "formPasswordInput", "passwordInput"}),
                         [](const auto& info) { return std::string(info.param.code); });

// Follows a registration to the end in three stages: the answer fills the controller, the final
// form waits with nothing saved, and the second press saves and goes home.
TEST_F(WelcomeTest, RegistrationCollectsTheEconomyAndFinishesOnTheButton) {
    // An account logged out earlier in this run left its details in the state.
    FillSampleAccount(*controller);
    // Set to values other than zero, so that a field the registration fails to reset or overwrite
    // shows in the checks below.
    controller->ironChests = 2;
    controller->goldChests = 1;
    controller->enableAdgem = 1;
    // The text leaves out enableAdgem on purpose and ends with a first name and a coin count,
    // which a registration must ignore. This shows both a missing key and unwanted ones.
    ToAccountCreated(
        "token:tok-1,userId:42,coinValue:1000,coinBuyValue:800,tutorialOfferReward:500,minimumPaypalTreshold:5000,"
        "enableAdgatemedia:1,enableIronsrc:1,enableAyet:1,enablePollfish:0,enableZelvora:1,coinsPerReferral:25,"
        "firstName:Server,coins:999");
    EXPECT_EQ(Canvas().step, "accountCreationFinish");
    EXPECT_FALSE(FormShown("formPasswordCreate"));
    EXPECT_TRUE(FormShown("formAccountCreated"));
    EXPECT_EQ(ButtonText(), "Accept & Finish");
    EXPECT_TRUE(ButtonUsable());

    EXPECT_EQ(controller->token, "tok-1");
    EXPECT_EQ(controller->userId, "42");
    EXPECT_EQ(controller->coinValue, 1000);
    EXPECT_EQ(controller->coinBuyValue, 800);
    EXPECT_EQ(controller->tutorialOfferReward, 500);
    EXPECT_EQ(controller->minimumPaypalTreshold, 5000);
    EXPECT_EQ(controller->enableAdgatemedia, 1);
    EXPECT_EQ(controller->enablePollfish, 0);
    EXPECT_EQ(controller->coinsPerReferral, 25);
    EXPECT_EQ(controller->enableAdgem, 0) << "a missing switch disables the provider";
    EXPECT_EQ(controller->email, "user@example.org") << "the typed address";
    // No other account field is read: the new account starts empty, whatever
    // the earlier account left in the state.
    const SaveController now(*controller), none;
    // Compared with a default-constructed record instead of literal values, so the check follows
    // the defaults if they change. A field of the account that is added later has to be added to
    // these lists to be covered.
    EXPECT_EQ(std::tie(now.firstName, now.lastName, now.phoneNumber, now.paypalEmail, now.bitcoinAddress,
                       now.steamProfileUrl, now.steamTradeUrl),
              std::tie(none.firstName, none.lastName, none.phoneNumber, none.paypalEmail, none.bitcoinAddress,
                       none.steamProfileUrl, none.steamTradeUrl));
    EXPECT_EQ(
        std::tie(now.coins, now.coinsEarned, now.coinsSpent, now.lastDailyReward, now.finishedTutorialOffer),
        std::tie(none.coins, none.coinsEarned, none.coinsSpent, none.lastDailyReward, none.finishedTutorialOffer));
    EXPECT_EQ(std::tie(now.woodChests, now.ironChests, now.bronzeChests, now.silverChests, now.goldChests),
              std::tie(none.woodChests, none.ironChests, none.bronzeChests, none.silverChests, none.goldChests));

    // Nothing is saved and the page stays until the user accepts.
    EXPECT_FALSE(fake.storage.Exists("/data.bin"));
    EXPECT_EQ(controller->page, "welcome");
    // The same button as in the earlier steps, but here it accepts the account and leaves the
    // page, without waiting for another answer.
    Press("buttonProceed");
    Step();
    EXPECT_EQ(controller->page, "home");
    EXPECT_TRUE(controller->menuCanvas->visible);
    auto saved = SaveController::Decode(fake.storage.files.at("data.bin"));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->token, "tok-1");
    EXPECT_EQ(saved->email, "user@example.org");

    // The refused provider page follows from the missing switch.
    controller->SwitchPage("offersAdgem");
    // The switch to the provider page is refused with a message because its flag was set to 0
    // above, although it was 1 before the registration.
    Step();
    ExpectMessage("Oops!", "The offers from this provider are temporarily disabled.");
}

// The flat text a login answers with for an account, economy values included.
// "coins" comes before the longer keys that begin with it: the first match is read.
std::string LoginData(const SaveController& a) {
    // Builds key:value pairs separated by commas, without escaping, so a comma inside a value
    // would cut it short. The rewards, limits and switches are constants, chosen apart from the
    // sample account; the login test checks several of them, such as 50, 4000 and 30, and changes
    // here must be made there too.
    return "token:" + a.token + ",userId:" + a.userId + ",coins:" + std::to_string(a.coins) +
           ",coinsEarned:" + std::to_string(a.coinsEarned) + ",coinsSpent:" + std::to_string(a.coinsSpent) +
           ",coinValue:" + std::to_string(a.coinValue) + ",coinBuyValue:" + std::to_string(a.coinBuyValue) +
           ",tutorialOfferReward:50,minimumPaypalTreshold:4000,enableAdgatemedia:1,enableIronsrc:0,enableAdgem:1,"
           "enableAyet:1,enablePollfish:1,enableZelvora:0,email:" +
           a.email + ",firstName:" + a.firstName + ",lastName:" + a.lastName + ",phoneNumber:" + a.phoneNumber +
           ",paypalEmail:" + a.paypalEmail + ",bitcoinAddress:" + a.bitcoinAddress +
           ",steamProfileUrl:" + a.steamProfileUrl + ",steamTradeUrl:" + a.steamTradeUrl +
           ",lastDailyReward:" + std::to_string(a.lastDailyReward) +
           ",finishedTutorialOffer:" + std::to_string(a.finishedTutorialOffer) + ",coinsPerReferral:30";
}

// The counterpart of the registration test: a login takes over the personal details and balances
// too, and then saves and leaves without a second press.
TEST_F(WelcomeTest, LoginCollectsTheAccountAndFinishes) {
    const SaveController a = SampleAccount();
    PassEmail("eMailExists");
    Type("inputPasswordLogin", "secret123");
    Press("buttonProceed");
    Answer("loginSuccess", LoginData(a));
    EXPECT_EQ(controller->token, a.token);
    EXPECT_EQ(controller->userId, a.userId);
    EXPECT_EQ(controller->coinValue, a.coinValue);
    EXPECT_EQ(controller->coinBuyValue, a.coinBuyValue);
    EXPECT_EQ(controller->tutorialOfferReward, 50);
    EXPECT_EQ(controller->minimumPaypalTreshold, 4000);
    EXPECT_EQ(controller->enableIronsrc, 0);
    EXPECT_EQ(controller->enableZelvora, 0);
    EXPECT_EQ(controller->coinsPerReferral, 30);
    EXPECT_EQ(controller->email, a.email) << "login takes the account's address, not the typed one";
    EXPECT_EQ(controller->firstName, a.firstName);
    EXPECT_EQ(controller->lastName, a.lastName);
    EXPECT_EQ(controller->phoneNumber, a.phoneNumber) << "kept in its Base64 form";
    EXPECT_EQ(controller->paypalEmail, a.paypalEmail);
    EXPECT_EQ(controller->bitcoinAddress, a.bitcoinAddress);
    EXPECT_EQ(controller->steamProfileUrl, a.steamProfileUrl);
    EXPECT_EQ(controller->steamTradeUrl, a.steamTradeUrl);
    EXPECT_EQ(controller->coins, a.coins);
    EXPECT_EQ(controller->coinsEarned, a.coinsEarned);
    EXPECT_EQ(controller->coinsSpent, a.coinsSpent);
    EXPECT_EQ(controller->lastDailyReward, a.lastDailyReward);
    EXPECT_EQ(controller->finishedTutorialOffer, a.finishedTutorialOffer);

    // Saved, menu shown, home page on the next frame; no ad controller in tests.
    EXPECT_EQ(controller->page, "home");
    EXPECT_TRUE(controller->menuCanvas->visible);
    // Read before the next Step, so the save must already have happened while the answer was being
    // handled.
    auto saved = SaveController::Decode(fake.storage.files.at("data.bin"));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->coins, a.coins);
    EXPECT_EQ(saved->token, a.token);
    // The page name is "home" already, but the welcome page itself goes away with the next frame.
    Step();
    EXPECT_EQ(Page().GetComponent<WelcomeCanvas>(), nullptr) << "the welcome page is gone";
    EXPECT_EQ(SelectedMenuButton(), 0);
}

TEST_F(WelcomeTest, DataCollectorParsesIntegersLeniently) {
    struct Case {
        const char* data;
        std::int32_t coins;
    };
    // Each text is parsed from the first place where the key is found up to the next comma. In
    // "coinsEarned:40,coins:7" that place lies inside "coinsEarned", and what follows is not a
    // plain number, so the result is 0 and not 7. An empty, malformed or too large number gives 0
    // as well, and not a partial value.
    const Case cases[] = {
        {"coins: -12 ,coinsEarned:3", -12},  // sign and surrounding white space
        {"coins:+8", 8},
        {"coins:abc", 0},
        {"coins:,x:1", 0},              // empty value
        {"coins:99999999999", 0},       // out of 32-bit range
        {"coinsEarned:40,coins:7", 0},  // the first occurrence wins, inside the longer key
        {"userId:5", 0},                // missing
    };
    for (const Case& c : cases) {
        // A value that no case expects, so that a result of 0 means it was written and not left
        // over from before.
        controller->coins = 555;
        // Called directly, without a request, since only the parsing matters here; "login" selects
        // the variant that reads the coins, which a registration leaves at their default.
        Canvas().DataCollector(c.data, "login");
        EXPECT_EQ(controller->coins, c.coins) << c.data;
    }
}

TEST_F(WelcomeTest, InvalidCredentialsLetsTheUserTryAgainWithANewDigest) {
    PassEmail("eMailExists");
    Type("inputPasswordLogin", "wrong-one");
    Press("buttonProceed");
    Answer("invalidCredentials");
    ExpectMessage("Oops!", "That password seems to be invalid.");
    EXPECT_TRUE(ButtonUsable());
    EXPECT_EQ(ButtonText(), "Proceed");
    EXPECT_EQ(Canvas().step, "passwordInput");

    Type("inputPasswordLogin", "right-one");
    Press("buttonProceed");
    // The third exchange: the e-mail check comes first, then the refused login, then this one. The
    // refusal leaves the step in place, so the address does not have to be entered again.
    ASSERT_EQ(Backend().size(), 3u);
    EXPECT_EQ(Args(Backend()[2]),
              Signed({"intent=LoginAccount", "email=user@example.org", "password=" + Digest("right-one")}));

    // The same password typed again is digested once, not a digest of the digest.
    Answer("invalidCredentials");
    // Pressed again without typing, so the page works from the text still in the field. Had the
    // digest been written back over the password, this request would carry a digest of it.
    Press("buttonProceed");
    ASSERT_EQ(Backend().size(), 4u);
    // Index 2 is the password, after the intent and the address.
    EXPECT_EQ(Args(Backend()[3])[2], "password=" + Digest("right-one"));
}

TEST_F(WelcomeTest, PasswordsAndDigestsStayOutOfTheLog) {
    PassEmail("eMailExists");
    Type("inputPasswordLogin", "hunter22");
    Press("buttonProceed");
    Answer("loginSuccess", "token:tok-3,userId:9,coins:1");
    // Goes through the log from the start of the run, so lines written while typing, sending and
    // receiving are covered alike. The token is included because the login answer carries it in
    // plain text.
    for (const auto& line : fake.log.lines) {
        EXPECT_EQ(line.text.find("hunter22"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(Digest("hunter22")), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("tok-3"), std::string::npos) << line.text;
    }
}

// A login asks the home page for the account's history once; a new account
// has none to ask for.
TEST_F(WelcomeTest, ALoginAsksHomeForTheTransactionsAndARegistrationDoesNot) {
    PassEmail("eMailExists");
    Type("inputPasswordLogin", "hunter22");
    Press("buttonProceed");
    Answer("loginSuccess", "token:tok-3,userId:9,coins:1");
    EXPECT_EQ(ShownPage(), "home");
    // The login leaves this flag set for the home page to act on. The bare home page used here
    // does not, so the flag can still be seen.
    EXPECT_TRUE(controller->updateTransactionsSwitch);
}

TEST_F(WelcomeTest, ARegistrationLeadsHomeWithoutATransactionFetch) {
    // The token and user id are enough to get to the final form; the keys left out do not stop the
    // registration.
    ToAccountCreated("token:tok-4,userId:10");
    Press("buttonProceed");
    Step();
    EXPECT_EQ(ShownPage(), "home");
    EXPECT_FALSE(controller->updateTransactionsSwitch);
}

// An answer the page cannot go on from, together with the title and text it should show. Where it
// starts from decides which request is answered and which step has to remain.
struct UnexpectedCase {
    const char* name;
    bool fromPasswordCreate;  // else from the e-mail form
    long status;
    std::string body;
    std::string title;
    std::string message;
};

void PrintTo(const UnexpectedCase& c, std::ostream* os) {
    *os << c.name;
}

class UnexpectedAnswerTest : public WelcomeTest, public ::testing::WithParamInterface<UnexpectedCase> {};

TEST_P(UnexpectedAnswerTest, ShowsTheMessageAndKeepsTheButtonDisabled) {
    const UnexpectedCase& c = GetParam();
    // Holds the step the page should still be on after the answer, set along with the path taken
    // to get there.
    std::string step = "email";
    if (c.fromPasswordCreate) {
        PassEmail("eMailNotExists");
        Type("inputPasswordCreate", "secret123");
        Type("inputPasswordCreateConfirm", "secret123");
        step = "passwordCreate";
    } else {
        Type("inputEmail", "user@example.org");
    }
    Press("buttonProceed");
    Answer(c.status, c.body);
    ExpectMessage(c.title, c.message);
    EXPECT_FALSE(ButtonUsable());
    EXPECT_EQ(ButtonText(), "Please wait...");
    // In the registration cases the e-mail answer was handled before this one. If it were taken
    // for the new answer, the page would move or show no error.
    EXPECT_EQ(Canvas().step, step) << "an earlier answer is not replayed";
    // One answer must give one message, not a second one for the same failure.
    EXPECT_EQ(Popups().size(), 1u);
}

// A std::string, so that the cases below can append the response body with +.
const std::string kRestart = "Unexpected server response. Restart the app.";

// Two known words serve as the title themselves, with the plain restart text. Anything else gets
// the title "Error" and the raw body after the text, so "maintenance" shows its whole JSON.
// "[1,2]" is valid JSON but not an object with a code, and is shown in the same way as a body that
// is not JSON.
INSTANTIATE_TEST_SUITE_P(
    Answers, UnexpectedAnswerTest,
    ::testing::Values(
        UnexpectedCase{"InvalidAccount", true, 200, ResponseBody("invalidAccount"), "invalidAccount", kRestart},
        UnexpectedCase{"AccountExists", true, 200, ResponseBody("accountExists"), "accountExists", kRestart},
        UnexpectedCase{"OtherWord", false, 200, ResponseBody("maintenance"), "Error",
                       kRestart + " " + ResponseBody("maintenance")},
        UnexpectedCase{"NotJson", false, 500, "Internal Server Error", "Error", kRestart + " Internal Server Error"},
        // After a good answer the runner still holds its record: the body
        // that follows must not pass for it.
        UnexpectedCase{"NotJsonAfterAnAnswer", true, 500, "Internal Server Error", "Error",
                       kRestart + " Internal Server Error"},
        UnexpectedCase{"ArrayBody", true, 200, "[1,2]", "Error", kRestart + " [1,2]"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a response there is nothing to show: the page keeps its waiting text and disabled
// button, in contrast to the bad answers above, which open a message.
TEST_F(WelcomeTest, NetworkFailureLeavesThePageWaiting) {
    Type("inputEmail", "user@example.org");
    Press("buttonProceed");
    fake.http.FailNetwork(Backend().back(), "connection refused");
    Step(3);
    EXPECT_FALSE(LastMessage().has_value());
    EXPECT_FALSE(ButtonUsable());
    EXPECT_EQ(ButtonText(), "Please wait...");
    EXPECT_EQ(Canvas().step, "email");
    EXPECT_TRUE(FormShown("formWelcomeEmail"));
}

// "Use another e-mail" leaves either password form for the e-mail form, with
// the address kept for correcting and what was typed for it forgotten.
struct AnotherEmailCase {
    const char* name;
    const char* emailAnswer;
    const char* form;
    // The password inputs of the form, filled before going back and expected empty afterwards;
    // registration has two and login one.
    std::vector<const char*> fields;
};
void PrintTo(const AnotherEmailCase& c, std::ostream* os) {
    *os << c.name;
}

class UseAnotherEmailTest : public WelcomeTest, public ::testing::WithParamInterface<AnotherEmailCase> {};

// Runs the way back from both password forms and then sends a new address, to show that the page
// is usable again and not merely looks reset.
TEST_P(UseAnotherEmailTest, ReturnsToTheEmailFormAndStartsOverFromThere) {
    const AnotherEmailCase& c = GetParam();
    EXPECT_FALSE(NodeAt(Page(), "buttonUseAnotherEmail").visible) << "nothing to go back to yet";
    PassEmail(c.emailAnswer, "typo@exmaple.org");
    ASSERT_TRUE(FormShown(c.form));
    // Filled first, since fields that were empty anyway would not show whether going back clears
    // them.
    for (const char* field : c.fields) Type(field, "secret123");
    Press("buttonUseAnotherEmail");
    Step();
    EXPECT_EQ(Canvas().step, "email");
    EXPECT_TRUE(FormShown("formWelcomeEmail"));
    EXPECT_FALSE(FormShown(c.form));
    EXPECT_FALSE(NodeAt(Page(), "buttonUseAnotherEmail").visible);
    EXPECT_EQ(WidgetAt<InputField>(Page(), "inputEmail").text, "typo@exmaple.org");
    for (const char* field : c.fields) EXPECT_EQ(WidgetAt<InputField>(Page(), field).text, "") << field;
    EXPECT_EQ(ButtonText(), "Proceed");
    EXPECT_TRUE(ButtonUsable());

    // The corrected address is asked about afresh.
    Type("inputEmail", "typo@example.org");
    Press("buttonProceed");
    // A second request must go out even though the first address was already answered; the page
    // may not continue from the earlier result.
    ASSERT_EQ(Backend().size(), 2u);
    EXPECT_EQ(Args(Backend()[1]), Signed({"intent=CheckEmailExists", "email=typo@example.org"}));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, UseAnotherEmailTest,
    ::testing::Values(AnotherEmailCase{"FromRegistration",
                                       "eMailNotExists",
                                       "formPasswordCreate",
                                       {"inputPasswordCreate", "inputPasswordCreateConfirm"}},
                      AnotherEmailCase{"FromLogin", "eMailExists", "formPasswordInput", {"inputPasswordLogin"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WelcomeTest, UseAnotherEmailIsGoneWhileAPasswordIsCheckedAndBackAfterARefusal) {
    PassEmail("eMailExists");
    Type("inputPasswordLogin", "wrongpass");
    Press("buttonProceed");
    // Hidden during the request, so the user cannot leave the form while an answer for it is on
    // its way.
    EXPECT_FALSE(NodeAt(Page(), "buttonUseAnotherEmail").visible);
    Answer("invalidCredentials");
    EXPECT_TRUE(NodeAt(Page(), "buttonUseAnotherEmail").ActiveInHierarchy());

    // After a registration there is no going back.
    WelcomeCanvas& canvas = Canvas();
    // Back to the e-mail form, because ToAccountCreated starts from there.
    canvas.UseAnotherEmail();
    Step();
    ToAccountCreated("token:t,userId:1");
    EXPECT_FALSE(NodeAt(Page(), "buttonUseAnotherEmail").visible);
    // Calls the method directly, as the button is hidden by now. The page must refuse by itself
    // and stay on the final step, since the account already exists.
    canvas.UseAnotherEmail();
    EXPECT_EQ(canvas.step, "accountCreationFinish");
}

TEST_F(WelcomeTest, EnterInAnyOfThePagesFieldsPressesProceed) {
    // Covers the fields of the hidden forms as well, since the lookup goes by where a field stands
    // on the page and not by which form is shown.
    for (const char* field : {"inputEmail", "inputPasswordCreate", "inputPasswordCreateConfirm", "inputPasswordLogin"})
        EXPECT_EQ(ui::FindPrimaryButton(NodeAt(Page(), field)), &NodeAt(Page(), "buttonProceed")) << field;
    // Not while it waits for an answer.
    Type("inputEmail", "user@example.org");
    Press("buttonProceed");
    // The button is still on the page but disabled, so the lookup gives null and Enter cannot send
    // a second request.
    EXPECT_EQ(ui::FindPrimaryButton(NodeAt(Page(), "inputEmail")), nullptr);
}

}  // namespace
