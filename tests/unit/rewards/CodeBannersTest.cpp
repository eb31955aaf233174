// The two code popups: the local check, the request, every status word and
// what it leaves behind.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "net/StringValidator.h"
#include "rewards/PromoCodeBanner.h"
#include "rewards/PromotionalCodeBanner.h"
#include "unit/rewards/ReferralFixture.h"

namespace {

using Args = std::vector<std::string>;

// What sets the two popups apart, gathered so that the same test bodies can run on both: how to
// build the popup, which verb it sends, its refusal text and the shape of its request.
struct Form {
    const char* name;
    std::unique_ptr<Node> (*make)();
    const char* verb;
    const char* invalidMessage;
    // The whole list the form sends for a code, the secret left out, and
    // where the secret goes.
    std::function<Args(const std::string& code)> expected;
    // The number of leading arguments the secret is computed from, which is also the index where
    // the secret sits. With 6 the referral form's secret comes last; with 5 the promotional form's
    // secret is followed by the token.
    std::size_t signedCount;
};

// The referral code: the token leads and the whole list is signed.
const Form kReferral{"Referral",
                     &PromoCodeBanner::Template,
                     "UsePromoCode",
                     "That Referral Code seems to be incorrect.",
                     [](const std::string& code) {
                         return Args{"intent=UsePromoCode",
                                     "token=tok-A1",
                                     "userId=u-1007",
                                     "code=" + code,
                                     "gaid=38400000-8cf0-11bd-b23e-10b96e40000d",
                                     "ip=203.0.113.7"};
                     },
                     6};
// The promotional code: the code leads and the token rides after the secret.
const Form kPromotional{"Promotional",
                        &PromotionalCodeBanner::Template,
                        "UseActualPromoCode",
                        "That Promo Code seems to be incorrect.",
                        [](const std::string& code) {
                            return Args{"intent=UseActualPromoCode",
                                        "code=" + code,
                                        "userId=u-1007",
                                        "gaid=38400000-8cf0-11bd-b23e-10b96e40000d",
                                        "ip=203.0.113.7",
                                        "token=tok-A1"};
                        },
                        5};

// Works the popups as a user would, by typing and pressing, so the local check and the request
// both run through the form's own handlers.
class CodeFixture : public ReferralFixture {
protected:
    // The form open, the code typed and sent.
    Node& Send(const Form& form, const std::string& code) {
        // Signs in if the test has not done so. A test that needs special controller state signs
        // in first, sets it and then calls this.
        if (!controller) SignIn();
        Node& popup = Open(form.make());
        WidgetAt<InputField>(popup, "inputCode").UserEdit(code);
        Press(popup, "buttonSend");
        // The popup may be closed by the next frame or answer, so callers copy its id straight
        // away and ask about the id later instead of touching the node.
        return popup;
    }
    // Indices into fake.http.exchanges, limited to this form's verb, so requests made by the rest
    // of the app are not counted.
    std::vector<std::size_t> Sends(const Form& form) const { return Exchanges(form.verb); }
};

// --- the local check ------------------------------------------------------------

struct CheckCase {
    const char* name;
    const Form* form;
    std::string code;
    bool sent;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.form->name << " \"" << c.code << '"';
}

// Both forms accept 3 to 20 characters, English letters and digits only, and the cases sit on each
// side of both limits: "Ab3" plus 17 letters makes 20 and passes, "WELCOME100" plus 11 makes 21
// and fails. The codes with a foreign letter or a trailing newline are within the length limits,
// so it is the character rule that must refuse them.
const CheckCase kCheckCases[] = {
    {"ReferralOf2", &kReferral, "ab", false},
    {"ReferralOf3", &kReferral, "abc", true},
    {"ReferralOf20", &kReferral, "Ab3" + std::string(17, 'z'), true},
    {"ReferralOf21", &kReferral, std::string(21, 'Q'), false},
    {"ReferralWithSpace", &kReferral, "ANNA 24", false},
    {"ReferralWithHyphen", &kReferral, "ANNA-24", false},
    {"ReferralWithLetterOutsideEnglish", &kReferral, "ANŽA24", false},
    {"ReferralEmpty", &kReferral, "", false},
    {"ReferralOfDigitsAndBothCases", &kReferral, "qWeRtZ0987654321", true},
    {"PromotionalOf2", &kPromotional, "W1", false},
    {"PromotionalOf3", &kPromotional, "W10", true},
    {"PromotionalOf20", &kPromotional, std::string(20, '9'), true},
    {"PromotionalOf21", &kPromotional, "WELCOME100" + std::string(11, 'X'), false},
    {"PromotionalWithSpace", &kPromotional, "WELCOME 100", false},
    {"PromotionalWithHyphen", &kPromotional, "WELCOME-100", false},
    {"PromotionalWithLetterOutsideEnglish", &kPromotional, "WELCOMEß", false},
    {"PromotionalWithTrailingNewline", &kPromotional, "WELCOME100\n", false},
    {"PromotionalUsual", &kPromotional, "WELCOME100", true},
};

class CodeCheck : public CodeFixture, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CodeCheck, SendsOrRefusesLocally) {
    const CheckCase& c = GetParam();
    Node& popup = Send(*c.form, c.code);
    // Copied before the step, since a refused form is gone after it and its node must not be used
    // any more.
    const ObjectId popupId = popup.id();
    Step();
    if (c.sent) {
        ASSERT_EQ(Sends(*c.form).size(), 1u);
        EXPECT_TRUE(IsOpen(popupId));
        // A sent form stays open with its button off until an answer settles it, so the same code
        // cannot be sent twice by pressing again.
        EXPECT_FALSE(WidgetAt<Button>(popup, "buttonSend").usable);
        EXPECT_EQ(TextAt(popup, "textButtonSend"), "Please wait...");
        EXPECT_TRUE(Messages().empty());
    } else {
        EXPECT_TRUE(Sends(*c.form).empty());
        EXPECT_FALSE(engine.IsAlive(popupId));
        // Messages joins title and text with " / ". Comparing the whole list also proves that no
        // second message was shown.
        EXPECT_EQ(Messages(), std::vector<std::string>{std::string("Oops! / ") + c.form->invalidMessage});
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CodeCheck, ::testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CodeFixture, AReferralCodeIsRefusedLocallyOnceOneWasUsed) {
    SignIn();
    // The code sent below is well formed, so this flag alone must cause the refusal, with a
    // message of its own instead of the one for a bad code.
    controller->usedReferralCode = 1;
    Node& referral = Send(kReferral, "ANNA24");
    const ObjectId referralId = referral.id();
    Step();
    EXPECT_TRUE(Sends(kReferral).empty());
    EXPECT_FALSE(engine.IsAlive(referralId));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Oops! / You already used a Referral Code."});

    // The promotional code knows nothing of it.
    Send(kPromotional, "WELCOME100");
    EXPECT_EQ(Sends(kPromotional).size(), 1u);
}

// --- the request ----------------------------------------------------------------

class CodeRequest : public CodeFixture, public ::testing::WithParamInterface<const Form*> {};

TEST_P(CodeRequest, CarriesTheArgumentsInOrderSignedUpToTheSecret) {
    const Form& form = *GetParam();
    Send(form, "Code2024");
    ASSERT_EQ(Sends(form).size(), 1u);
    const auto& request = fake.http.exchanges[Sends(form).front()].request;
    EXPECT_EQ(request.method, HttpMethod::Post);
    // rfind with position 0 can match at the start alone, so this is a prefix test.
    EXPECT_EQ(request.url.rfind(fake.settings.backend.base_url + "/Authenticate?", 0), 0u);
    Args sent = SentArguments(request);
    // The secret is read by index just below, so the list has to be longer than signedCount or the
    // test stops here.
    ASSERT_GT(sent.size(), form.signedCount);
    const std::string secret = sent[form.signedCount];
    // With the secret taken out, the rest can be compared in order. For the promotional form, 7
    // arguments are sent, index 5 is removed, and 6 remain with the token last.
    sent.erase(sent.begin() + static_cast<long>(form.signedCount));
    EXPECT_EQ(sent, form.expected("Code2024"));
    // Exactly the arguments that stood before the secret. The promotional form's token is left
    // out, so the test fails if the form signs it as well.
    const Args head(sent.begin(), sent.begin() + static_cast<long>(form.signedCount));
    EXPECT_EQ(secret, "secret=" + StringValidator::For(fake.platform).CalculateSecret(head));
}

// A lost answer is not treated as a refusal: no message appears, and the form keeps its waiting
// text with the button off, even after several frames.
TEST_P(CodeRequest, AnAnswerLostToTheNetworkLeavesTheFormWaiting) {
    const Form& form = *GetParam();
    Node& popup = Send(form, "Code2024");
    fake.http.FailNetwork(Sends(form).front(), "timed out");
    Step(3);
    EXPECT_TRUE(IsOpen(popup.id()));
    EXPECT_FALSE(WidgetAt<Button>(popup, "buttonSend").usable);
    EXPECT_EQ(TextAt(popup, "textButtonSend"), "Please wait...");
    EXPECT_TRUE(Messages().empty());
}

TEST_P(CodeRequest, CancelClosesWithoutSending) {
    const Form& form = *GetParam();
    SignIn();
    // Opened directly because Send would press the very button this test must leave alone.
    Node& popup = Open(form.make());
    const ObjectId popupId = popup.id();
    EXPECT_EQ(TextAt(popup, "textButtonSend"), "Send");
    Press(popup, "buttonClose");
    Step();
    EXPECT_FALSE(engine.IsAlive(popupId));
    EXPECT_TRUE(Sends(form).empty());
}

INSTANTIATE_TEST_SUITE_P(Forms, CodeRequest, ::testing::Values(&kReferral, &kPromotional),
                         [](const auto& info) { return std::string(info.param->name); });

// --- the answers ----------------------------------------------------------------

struct AnswerCase {
    const char* name;
    const Form* form;
    std::string body;     // the whole response text
    const char* message;  // null: none, and the form keeps waiting
    std::int32_t coinsBefore;
    std::int32_t coinsAfter;
    std::int32_t usedReferralCode;  // after; 0 before
    bool saved;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.form->name << " " << c.body;
}

// The amount travels as text in data, which is why the cases can hold "4.5" or "many". Without
// data the field is an empty string.
std::string Body(const std::string& code, const std::string& data = "") {
    return json::WriteObject(NETREK::Response{code, data});
}

// The message repeats the amount as received, but coins are added only for a whole number: "4.5"
// and "many" leave 1000 as it is, yet the outcome is still saved. Near the top of the range,
// INT32_MAX - 10 plus 100 stops at INT32_MAX instead of wrapping, and -30 plus 100 gives 70. The
// referral form also sets and saves its flag when the backend says a code was already used; the
// promotional form saves nothing then.
const AnswerCase kAnswerCases[] = {
    {"ReferralApplied", &kReferral, Body("codeUsedSuccess", "40"),
     "Hooray! / Referral code applied! You earned 40 Coins!", 1000, 1040, 1, true},
    {"ReferralAppliedAmountNotAWholeNumber", &kReferral, Body("codeUsedSuccess", "4.5"),
     "Hooray! / Referral code applied! You earned 4.5 Coins!", 1000, 1000, 1, true},
    {"ReferralAppliedAtTheTopOfTheRange", &kReferral, Body("codeUsedSuccess", "100"),
     "Hooray! / Referral code applied! You earned 100 Coins!", INT32_MAX - 10, INT32_MAX, 1, true},
    {"ReferralNotExisting", &kReferral, Body("codeNotExist"), "Oops! / That Referral Code seems to be incorrect.", 1000,
     1000, 0, false},
    {"ReferralAlreadyUsed", &kReferral, Body("codeAlreadyUsed"), "Oops! / You already used a Referral Code.", 1000,
     1000, 1, true},
    {"ReferralOtherWord", &kReferral, Body("codeExpired"), nullptr, 1000, 1000, 0, false},
    {"ReferralNoRecord", &kReferral, "Service Unavailable", nullptr, 1000, 1000, 0, false},
    {"PromotionalApplied", &kPromotional, Body("codeUsedSuccess", "250"),
     "Hooray! / Promo code applied! You earned 250 Coins!", 1000, 1250, 0, true},
    {"PromotionalAppliedAmountNotANumber", &kPromotional, Body("codeUsedSuccess", "many"),
     "Hooray! / Promo code applied! You earned many Coins!", 1000, 1000, 0, true},
    {"PromotionalAppliedNegativeBalance", &kPromotional, Body("codeUsedSuccess", "100"),
     "Hooray! / Promo code applied! You earned 100 Coins!", -30, 70, 0, true},
    {"PromotionalNotExisting", &kPromotional, Body("codeNotExist"), "Oops! / That Promo Code seems to be incorrect.",
     1000, 1000, 0, false},
    {"PromotionalAlreadyUsed", &kPromotional, Body("codeAlreadyUsed"), "Oops! / You already used that Promo Code.",
     1000, 1000, 0, false},
    {"PromotionalOtherWord", &kPromotional, Body("invalidToken"), nullptr, 1000, 1000, 0, false},
};

class CodeAnswer : public CodeFixture, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(CodeAnswer, ShowsTheOutcomeAndKeepsTheState) {
    const AnswerCase& c = GetParam();
    SignIn();
    // Changed in memory only. The save file still holds 0, so the check at the end can tell
    // whether the answer caused a save.
    controller->coins = c.coinsBefore;
    Node& popup = Send(*c.form, "Code2024");
    const ObjectId popupId = popup.id();
    ASSERT_EQ(Sends(*c.form).size(), 1u);
    AnswerRaw(Sends(*c.form).front(), c.body);

    EXPECT_EQ(controller->coins, c.coinsAfter);
    EXPECT_EQ(controller->usedReferralCode, c.usedReferralCode);
    // A known word closes the form and shows one message. An unknown word or unreadable text must
    // leave it open and waiting, without a message.
    if (c.message) {
        EXPECT_FALSE(engine.IsAlive(popupId));
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    } else {
        ASSERT_TRUE(IsOpen(popupId));
        EXPECT_TRUE(Messages().empty());
        EXPECT_FALSE(WidgetAt<Button>(popup, "buttonSend").usable);
        EXPECT_EQ(TextAt(popup, "textButtonSend"), "Please wait...");
        EXPECT_FALSE(ComponentOf<NETREK>(popup).Take()) << "the answer was left waiting, not taken";
    }
    // Loaded afresh from storage, so the values compared are those written and not the
    // controller's copies.
    auto saved = SaveData::Load(fake.storage, fake.log);
    ASSERT_TRUE(saved.has_value());
    if (c.saved) {
        EXPECT_EQ(saved->coins, c.coinsAfter);
        EXPECT_EQ(saved->usedReferralCode, c.usedReferralCode);
    } else {
        // The save file still holds what the launch found.
        EXPECT_EQ(saved->coins, 0);
        EXPECT_EQ(saved->usedReferralCode, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CodeAnswer, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A form left waiting by a word it does not know still takes its outcome.
TEST_F(CodeFixture, AWaitingFormTakesTheNextKnownWord) {
    SignIn();
    Node& popup = Send(kPromotional, "WELCOME100");
    const ObjectId popupId = popup.id();
    const std::size_t index = Sends(kPromotional).front();
    AnswerRaw(index, Body("maintenance"));
    ASSERT_TRUE(IsOpen(popupId));
    // Marks the exchange as open again, so the fake can deliver a second answer to the same
    // request without another press.
    fake.http.exchanges[index].finished = false;
    AnswerRaw(index, Body("codeUsedSuccess", "100"));
    EXPECT_FALSE(engine.IsAlive(popupId));
    // The balance starts at 0 here, so 100 means that the first, unknown answer added nothing and
    // the second was credited once.
    EXPECT_EQ(controller->coins, 100);
}

}  // namespace
