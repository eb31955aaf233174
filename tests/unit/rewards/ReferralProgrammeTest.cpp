// The referral tab, the create-code popup, the partner dashboard in both its
// places, and the line that says what a referral is worth.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "net/StringValidator.h"
#include "rewards/CreateReferralCodeBanner.h"
#include "rewards/ReferralDashboardBanner.h"
#include "support/BindingErrors.h"
#include "unit/rewards/ReferralFixture.h"

namespace {

using Args = std::vector<std::string>;

// Both fields come from a NETREK::Response record rather than hand-written JSON, so quoting and
// field names follow the record. An omitted data becomes an empty string, which is enough for
// answers that carry just a status word.
std::string Body(const std::string& code, const std::string& data = "") {
    return json::WriteObject(NETREK::Response{code, data});
}

// Here data is a nested record, which Body cannot express because its data is a string. Earnings
// are whole cents: 1250 is later shown as "12.5 USD".
std::string DashboardBody(const std::string& code, std::int32_t uses, std::int32_t earnings) {
    return json::WriteObject(ReferralDashboardBanner::Root{"referralDashboard", {code, uses, earnings}});
}

class CreateFixture : public ReferralFixture {
protected:
    // Signs in unless the test already has, so a test may prepare the controller first. The
    // returned reference is good while the popup lives; tests that expect it to close keep its id
    // instead.
    Node& Create(const std::string& code) {
        if (!controller) SignIn();
        Node& popup = Open(CreateReferralCodeBanner::Template());
        WidgetAt<InputField>(popup, "inputReferralCode").UserEdit(code);
        Press(popup, "buttonCheckReferralCode");
        return popup;
    }
    // The entries are indices into fake.http.exchanges, so size() counts the requests and front()
    // picks the one to inspect or answer.
    std::vector<std::size_t> Creations() const { return Exchanges("CreateReferralCode"); }
    std::vector<std::size_t> DashboardRequests() const { return Exchanges("ReferralDashboard"); }
};

// --- the create-code popup -------------------------------------------------------

struct CreateCheckCase {
    const char* name;
    std::string code;
    // True when the popup's own check lets the code through to a request, false when it closes
    // with a message and nothing is sent.
    bool sent;
};

void PrintTo(const CreateCheckCase& c, std::ostream* os) {
    *os << '"' << c.code << '"';
}

// The lengths sit on both sides of each limit: 2 and 16 are refused, 3 and 15 pass, where
// "Anna2024" gives 8 characters and the seven x the rest. Digits alone are enough, while a space,
// a hyphen, an underscore or a letter outside English fails at a length that would otherwise pass.
const CreateCheckCase kCreateCheckCases[] = {
    {"Of2", "ab", false},
    {"Of3", "abc", true},
    {"Of15", "Anna2024" + std::string(7, 'x'), true},
    {"Of16", std::string(16, 'A'), false},
    {"Of3Digits", "007", true},
    {"WithSpace", "ANNA 24", false},
    {"WithHyphen", "ANNA-24", false},
    {"WithLetterOutsideEnglish", "ANNAč24", false},
    {"WithUnderscore", "ANNA_24", false},
    {"Empty", "", false},
};

class CreateCheck : public CreateFixture, public ::testing::WithParamInterface<CreateCheckCase> {};

TEST_P(CreateCheck, SendsOrRefusesLocally) {
    const CreateCheckCase& c = GetParam();
    // Keep the id, because a refused code destroys the popup and its node must not be touched
    // after the step.
    const ObjectId popup = Create(c.code).id();
    Step();
    if (c.sent) {
        ASSERT_EQ(Creations().size(), 1u);
        EXPECT_TRUE(IsOpen(popup));
        EXPECT_TRUE(Messages().empty());
    } else {
        EXPECT_TRUE(Creations().empty());
        EXPECT_FALSE(engine.IsAlive(popup));
        // Each entry is a title and a text joined by " / ". Comparing the whole list also shows
        // that the message appeared once.
        EXPECT_EQ(Messages(),
                  std::vector<std::string>{"Oops! / Invalid code. English alphabet, 3-15 characters length."});
    }
}

// GoogleTest accepts just letters, digits and underscores in these names, so each case has a word
// such as WithSpace, and PrintTo shows the code itself.
INSTANTIATE_TEST_SUITE_P(Cases, CreateCheck, ::testing::ValuesIn(kCreateCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CreateFixture, TheRequestSignsTheUserAndTheCodeAndCarriesTheTokenAfter) {
    Create("Anna2024");
    ASSERT_EQ(Creations().size(), 1u);
    const auto& request = fake.http.exchanges[Creations().front()].request;
    EXPECT_EQ(request.method, HttpMethod::Post);
    const Args sent = SentArguments(request);
    // The signature covers these three arguments in this order. The token follows the secret and
    // is not part of the signed list, unlike in the dashboard request, where it is signed.
    const Args head{"intent=CreateReferralCode", "userId=u-1007", "code=Anna2024"};
    EXPECT_EQ(sent, (Args{head[0], head[1], head[2],
                          "secret=" + StringValidator::For(fake.platform).CalculateSecret(head), "token=tok-A1"}));
}

struct CreateAnswerCase {
    const char* name;
    // The raw response text, so that a body which is no record at all can be tried too.
    std::string body;
    const char* message;  // null: none, and the popup stays open
    bool partner;
};

void PrintTo(const CreateAnswerCase& c, std::ostream* os) {
    *os << c.body;
}

// The success word alone makes the user a partner. The two refusals close the popup with their own
// message, while an unexpected word and an unreadable body both stay silent and leave it open for
// another try.
const CreateAnswerCase kCreateAnswerCases[] = {
    {"Created", Body("codeCreationSuccess"), "Hooray! / Referral Code created successfully.", true},
    {"Taken", Body("codeAlreadyExists"), "Oops! / That Referral Code already exists. Try with another one!", false},
    {"AlreadyPartner", Body("alreadyReferralPartner"), "Oops! / You are already a referral partner.", false},
    {"OtherWord", Body("invalidToken"), nullptr, false},
    {"NoRecord", "Bad Gateway", nullptr, false},
};

class CreateAnswer : public CreateFixture, public ::testing::WithParamInterface<CreateAnswerCase> {};

TEST_P(CreateAnswer, ShowsTheOutcome) {
    const CreateAnswerCase& c = GetParam();
    const ObjectId popup = Create("Anna2024").id();
    AnswerRaw(Creations().front(), c.body);
    EXPECT_EQ(controller->isReferralPartner, c.partner ? 1 : 0);
    // "-4" is what the controller holds while no code exists, and a refusal must leave it so. On
    // success the stored code is the one typed, since the answer's data is empty.
    EXPECT_EQ(controller->referralCode, c.partner ? "Anna2024" : "-4");
    if (c.message) {
        EXPECT_FALSE(engine.IsAlive(popup));
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    } else {
        EXPECT_TRUE(IsOpen(popup));
        EXPECT_TRUE(Messages().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CreateAnswer, ::testing::ValuesIn(kCreateAnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CreateFixture, AnAnswerLostToTheNetworkLeavesThePopupToBeConfirmedAgain) {
    Node& popup = Create("Anna2024");
    fake.http.FailNetwork(Creations().front(), "timed out");
    Step(3);
    // This comes before the next press because the popup reference may be used again only if the
    // node still exists.
    ASSERT_TRUE(IsOpen(popup.id()));
    Press(popup, "buttonCheckReferralCode");
    // A second request shows that the lost answer did not leave the popup waiting for ever or its
    // button dead.
    EXPECT_EQ(Creations().size(), 2u);
}

// --- the referral tab -------------------------------------------------------------

TEST_F(CreateFixture, TheTabTurnsIntoTheDashboardOnTheFrameAfterACodeWasCreated) {
    SignIn();
    Node& tab = OpenTab();
    EXPECT_TRUE(fake.log.Contains("CoinsCanvasReferralPanel Start"));
    EXPECT_TRUE(NodeAt(tab, "panelCreateReferralCode").visible);
    EXPECT_FALSE(NodeAt(tab, "panelReferralDashboard").visible);
    EXPECT_TRUE(DashboardRequests().empty()) << "a hidden dashboard asks nothing";

    Press(tab, "buttonCreateReferralCode");
    Node& popup = PopupNamed("CreateReferralCodeBanner");
    WidgetAt<InputField>(popup, "inputReferralCode").UserEdit("Anna2024");
    Press(popup, "buttonCheckReferralCode");
    AnswerRaw(Creations().front(), Body("codeCreationSuccess"));
    // Storing the new state and switching the panels are one frame apart: the answer has been
    // handled here, yet the tab still shows the create panel until the next step.
    EXPECT_FALSE(NodeAt(tab, "panelReferralDashboard").visible);
    Step();
    EXPECT_TRUE(NodeAt(tab, "panelReferralDashboard").visible);
    EXPECT_FALSE(NodeAt(tab, "panelCreateReferralCode").visible);
    // The dashboard became visible in the previous frame and needs this one to fill its labels and
    // send its request.
    Step();
    // The new code shows with no uses yet while the dashboard asks for its figures.
    EXPECT_EQ(TextAt(tab, "textReferralCode"), "Anna2024");
    EXPECT_EQ(TextAt(tab, "textReferredUsers"), "0 Users");
    EXPECT_EQ(TextAt(tab, "textReferralEarnings"), "0 USD");
    EXPECT_EQ(DashboardRequests().size(), 1u);

    // Creating a code must leave a save in storage that can be loaded again.
    auto saved = SaveData::Load(fake.storage, fake.log);
    ASSERT_TRUE(saved.has_value());
    // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
    // the binding errors themselves.
    EXPECT_EQ(BindingErrors(fake.log), std::vector<std::string>{});
}

// --- the dashboard --------------------------------------------------------------------

class DashboardFixture : public CreateFixture {
protected:
    // The flag is set by hand once signing in has provided the controller. The code is left
    // unknown, which is the state that makes the dashboard show "Loading...".
    void Partner() {
        SignIn();
        controller->isReferralPartner = 1;
    }
    // The home page's popup, after its first frame.
    Node& OpenPopup() {
        Node* popup = controller->OpenPopup(PopupId::referralDashboard);
        if (!popup) FailLookup("the dashboard popup is not registered");
        Step();
        return *popup;
    }
};

TEST_F(DashboardFixture, ShowsLoadingUntilTheCodeIsKnownThenTheAnswersFigures) {
    Partner();
    Node& popup = OpenPopup();
    // All three labels wait for the code, although the two counts already have values. With a code
    // known and no uses, they would read "0 Users" and "0 USD" instead.
    for (const char* label : {"textReferralCode", "textReferredUsers", "textReferralEarnings"})
        EXPECT_EQ(TextAt(popup, label), "Loading...") << label;
    ASSERT_EQ(DashboardRequests().size(), 1u);
    // This time the token stands second and is signed with the rest, and the secret comes last.
    const Args head{"intent=ReferralDashboard", "token=tok-A1", "userId=u-1007"};
    EXPECT_EQ(SentArguments(fake.http.exchanges[DashboardRequests().front()].request),
              (Args{head[0], head[1], head[2], "secret=" + StringValidator::For(fake.platform).CalculateSecret(head)}));

    // The word is not consulted.
    AnswerRaw(DashboardRequests().front(), DashboardBody("ANNA24", 7, 1250));
    EXPECT_EQ(TextAt(popup, "textReferralCode"), "ANNA24");
    EXPECT_EQ(TextAt(popup, "textReferredUsers"), "7 Users");
    EXPECT_EQ(TextAt(popup, "textReferralEarnings"), "12.5 USD");
    // The figures also go into the controller, so that a dashboard opened later, in the popup or
    // in the tab, can show them before it asks again.
    EXPECT_EQ(controller->referralCode, "ANNA24");
    EXPECT_EQ(controller->referredUsers, 7);
    EXPECT_EQ(controller->referralEarnings, 1250);
}

TEST_F(DashboardFixture, AnAnswerWithoutFiguresKeepsWhatIsShown) {
    Partner();
    controller->referralCode = "ANNA24";
    controller->referredUsers = 3;
    controller->referralEarnings = 15;
    Node& popup = OpenPopup();
    // Three ways to lack figures: a word with a string for data, text that is not JSON, and the
    // expected word with null data. None may overwrite the 3 users and 15 cents set above.
    for (const std::string& body : {Body("invalidToken"), std::string("Service Unavailable"),
                                    std::string(R"({"code":"referralDashboard","data":null})")}) {
        SCOPED_TRACE(body);
        const std::size_t index = DashboardRequests().front();
        // The dashboard asks once for the whole loop, so the same exchange is marked unfinished
        // again to take the next body.
        fake.http.exchanges[index].finished = false;
        AnswerRaw(index, body);
        EXPECT_EQ(TextAt(popup, "textReferralCode"), "ANNA24");
        EXPECT_EQ(TextAt(popup, "textReferredUsers"), "3 Users");
        EXPECT_EQ(TextAt(popup, "textReferralEarnings"), "0.15 USD");
        EXPECT_EQ(controller->referralCode, "ANNA24");
    }
}

TEST_F(DashboardFixture, AsksAtMostOncePer120SecondsAcrossPlacesAndPages) {
    Partner();
    controller->referralCode = "ANNA24";
    // Fixing the clock before the popup opens makes the time of the first request exact, and the
    // later offsets are counted from it.
    fake.clock.Set(1'700'000'000.0);
    const ObjectId first = OpenPopup().id();  // asks at 1'700'000'000
    ASSERT_EQ(DashboardRequests().size(), 1u);
    // With the first popup gone, the time of the last request has to live outside it for the tab's
    // dashboard to respect the interval.
    engine.Destroy(*engine.Roots(Layer::Popup).back());
    Step();
    ASSERT_FALSE(engine.IsAlive(first));

    // 119 s later, the tab's dashboard shows the state and asks nothing.
    fake.clock.Set(1'700'000'119.5);
    Node& tab = OpenTab();
    EXPECT_TRUE(NodeAt(tab, "panelReferralDashboard").visible);
    EXPECT_EQ(TextAt(tab, "textReferralCode"), "ANNA24");
    EXPECT_EQ(DashboardRequests().size(), 1u);

    // From 120 s on, a dashboard shown for the first time asks again, once.
    controller->SwitchPage("home");
    Step(2);
    fake.clock.Set(1'700'000'120.0);
    OpenPopup();
    // Exactly 120 s is already enough. No request in this test is answered, so the interval runs
    // from the asking; the next popup, opened at the same clock time, finds it freshly started.
    EXPECT_EQ(DashboardRequests().size(), 2u);
    OpenPopup();
    EXPECT_EQ(DashboardRequests().size(), 2u);
}

struct EarningsCase {
    // In cents; the text beside it is the same amount in dollars.
    std::int32_t earnings;
    std::int32_t users;
    const char* textEarnings;
    const char* textUsers;
};

void PrintTo(const EarningsCase& c, std::ostream* os) {
    *os << c.earnings << " cents, " << c.users << " users";
}

class DashboardFormat : public DashboardFixture, public ::testing::WithParamInterface<EarningsCase> {};

TEST_P(DashboardFormat, EarningsInDollarsWithoutFixedDecimals) {
    const EarningsCase& c = GetParam();
    Partner();
    Node& popup = OpenPopup();
    AnswerRaw(DashboardRequests().front(), DashboardBody("ANNA24", c.users, c.earnings));
    EXPECT_EQ(TextAt(popup, "textReferralEarnings"), c.textEarnings);
    EXPECT_EQ(TextAt(popup, "textReferredUsers"), c.textUsers);
}

// Trailing zeros are dropped, so 300 gives "3 USD" and 1250 gives "12.5 USD", and a single user
// still reads "1 Users". The largest 32-bit value must keep its cents, 21474836.47, which a
// single-precision float cannot hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, DashboardFormat,
    ::testing::Values(EarningsCase{0, 0, "0 USD", "0 Users"}, EarningsCase{5, 1, "0.05 USD", "1 Users"},
                      EarningsCase{1250, 25, "12.5 USD", "25 Users"}, EarningsCase{300, 12, "3 USD", "12 Users"},
                      EarningsCase{2147483647, 2147483647, "21474836.47 USD", "2147483647 Users"}));

// --- what a referral is worth --------------------------------------------------------

struct WorthCase {
    std::int32_t coinsPerReferral;
    const char* text;
};

void PrintTo(const WorthCase& c, std::ostream* os) {
    *os << c.coinsPerReferral;
}

class ReferralWorth : public ReferralFixture, public ::testing::WithParamInterface<WorthCase> {};

TEST_P(ReferralWorth, ShowsTheWorthWithTwoDecimals) {
    SignIn();
    // Set after signing in, which provides the controller, and before the tab opens, so the tab
    // has the value from its first frame.
    controller->coinsPerReferral = GetParam().coinsPerReferral;
    Node& tab = OpenTab();
    EXPECT_EQ(TextAt(tab, "textCoinsPerReferral"), GetParam().text);
}

// Unlike the dashboard, this line has two fixed decimals: 150 reads 1.50, not 1.5. For -25 the
// whole part is zero, so the minus sign would be lost if dollars and cents were simply split by
// integer division.
INSTANTIATE_TEST_SUITE_P(Cases, ReferralWorth,
                         ::testing::Values(WorthCase{5, " = 0.05 USD"}, WorthCase{0, " = 0.00 USD"},
                                           WorthCase{150, " = 1.50 USD"}, WorthCase{-25, " = -0.25 USD"}));

}  // namespace
