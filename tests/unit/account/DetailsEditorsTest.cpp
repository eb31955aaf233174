/*
 * Drives the four popups that edit account details through one scenario at a time: open, type,
 * press a button, answer the request, look at what changed. An Editor record holds what differs
 * between the popups, and the parameterized suites pair it with tables of inputs, so most checks
 * are written once and run for each editor. A test opens a popup on the fake platform, presses
 * Apply, finds the request among the recorded exchanges and answers it by its index. Frames have
 * to be stepped after an answer or a close before its effect can be checked. Popups are followed
 * by id, because their nodes may be gone by then.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "account/EditBitcoinInfoBanner.h"
#include "account/EditPaypalInfoBanner.h"
#include "account/EditPersonalInfoBanner.h"
#include "account/EditSteamInfoBanner.h"
#include "core/GeneralMessageBanner.h"
#include "core/SaveData.h"
#include "net/NETREK.h"
#include "net/QueryText.h"
#include "net/StringValidator.h"
#include "platform/crypto/Base64.h"
#include "platform/ui/Builder.h"
#include "support/AppFixture.h"
#include "support/BindingErrors.h"

namespace {

using Inputs = std::map<std::string, std::string>;
using Args = std::vector<std::string>;

// What the shared tests need to know about one editor popup. A new editor joins the suites by
// getting such a record and rows in the case tables.
struct Editor {
    // Labels the trace in the tests that loop over the editors, so a failure tells which one it
    // was.
    const char* name;
    // Builds a fresh, detached node tree. Ownership moves to the engine when the tree is
    // instantiated, so each opening calls this again.
    std::unique_ptr<Node> (*make)();
    // The refusal branch of the validation test turns this into a string, so a case that expects a
    // refusal must name an editor whose message is not null.
    const char* invalidMessage;  // null: never refuses
    // The code in the server's answer that this editor accepts as its success. The code of another
    // editor has to leave it waiting.
    const char* successWord;
    const char* successMessage;
    // Typed before a case's own changes, so that a case can break one input while the others still
    // pass.
    Inputs valid;  // inputs that pass the check
};

// The phone number is empty here and still passes, while both names must be filled in.
const Editor kPersonal{"EditPersonalInfoBanner",
                       &EditPersonalInfoBanner::Template,
                       "Some info is invalid. Only letters from english alphabet are allowed.",
                       "updatedPersonalInfo",
                       "Your personal info has been updated.",
                       {{"inputFirstName", "Ana"}, {"inputLastName", "Horvat"}, {"inputPhoneNumber", ""}}};
const Editor kPaypal{
    "EditPaypalInfoBanner", &EditPaypalInfoBanner::Template,      "Please enter a valid e-mail address.",
    "updatedPaypalInfo",    "Your PayPal info has been updated.", {{"inputPaypalEmail", "ana@example.org"}}};
const Editor kBitcoin{"EditBitcoinInfoBanner",
                      &EditBitcoinInfoBanner::Template,
                      "Please enter a valid bitcoin address.",
                      "updatedBitcoinInfo",
                      "Your Bitcoin info has been updated.",
                      {{"inputBitcoinAddress", "bc1qar0srrr7xfkvy5l643lydnw9re59gtzzwf5mdq"}}};
// Having no refusal message, this editor appears in the validation table with accepted inputs
// alone, the empty pair among them.
const Editor kSteam{"EditSteamInfoBanner",
                    &EditSteamInfoBanner::Template,
                    nullptr,
                    "updatedSteamInfo",
                    "Your Steam info has been updated.",
                    {{"inputSteamProfileURL", "https://steamcommunity.com/id/ana"}, {"inputSteamTradeURL", ""}}};

// Encodes the expected value of the fields that travel and are stored as Base64: the phone number
// and the two Steam addresses.
std::string B64(const std::string& text) {
    return crypto::Base64Encode(text);
}

// Adds to the app fixture what the editor tests share: opening a popup, typing into it and reading
// back requests and messages.
class EditorFixture : public AppFixture {
protected:
    // A logged-in user on the home page with an editor open.
    Node& Open(const Editor& editor) {
        // A test that has launched the app itself keeps its own account state. Otherwise the first
        // call launches it and sets the token that the request table expects, and later calls in
        // the same test reuse that app.
        if (!controller) {
            Launch(true);
            controller->token = "tok-A1";
        }
        // The step runs the popup's first frame. Tests about the time before that frame
        // instantiate the popup themselves.
        Node& popup = engine.Instantiate(editor.make(), Layer::Popup);
        Step();
        return popup;
    }
    static InputField& Input(Node& popup, const std::string& name) { return WidgetAt<InputField>(popup, name); }
    static void Type(Node& popup, const Inputs& inputs) {
        // Goes through UserEdit, as a user's typing would. Inputs not named in the map keep the
        // text the popup gave them, which is how one call can be laid over another.
        for (auto& [name, text] : inputs) Input(popup, name).UserEdit(text);
    }
    static Button& ButtonOf(Node& popup, const char* name) { return WidgetAt<Button>(popup, name); }
    static std::string LabelOf(Node& popup, const char* name) { return TextAt(popup, name); }
    static void Apply(Node& popup) { Press(popup, "buttonApply"); }
    // Indices of the profile updates sent so far.
    std::vector<std::size_t> Updates() const {
        // Positions are returned instead of references, as tests use them later to answer or
        // reopen the same exchange. The last one belongs to the newest update.
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < fake.http.exchanges.size(); ++i)
            if (fake.http.exchanges[i].request.url.find("intent=UpdateProfile") != std::string::npos)
                found.push_back(i);
        return found;
    }
    // The leading :: picks the free helper. Without it the name would find this member, which
    // takes an index and not a request.
    Args SentArguments(std::size_t index) const { return ::SentArguments(fake.http.exchanges[index].request); }
    std::vector<std::pair<std::string, std::string>> Messages() const {
        std::vector<std::pair<std::string, std::string>> shown;
        // A message box already marked for destruction is skipped, since it may still be listed
        // until the next frame.
        for (Node* p : Popups())
            if (p->GetComponent<GeneralMessageBanner>() && !engine.IsDestroyPending(*p))
                shown.emplace_back(TextAt(*p, "textTitle"), TextAt(*p, "textMessage"));
        return shown;
    }
    // By id: a closed popup's node is gone.
    bool IsOpen(ObjectId popup) const { return engine.IsAlive(popup) && !engine.IsDestroyPending(*FindPopup(popup)); }
    // Gives null for an id that is not among the popups. IsOpen therefore asks whether the node is
    // alive before it dereferences the result.
    Node* FindPopup(ObjectId id) const {
        for (Node* p : Popups())
            if (p->id() == id) return p;
        return nullptr;
    }
};

// --- validation -------------------------------------------------------------

struct ValidationCase {
    const char* name;
    const Editor* editor;
    // A later edit of the same input replaces the earlier text, so these win over the valid ones.
    Inputs changed;  // over the editor's valid inputs
    bool valid;
};

// GoogleTest finds this by argument type and prints the case by its name. Without it a failure
// would show the raw bytes of the struct.
void PrintTo(const ValidationCase& c, std::ostream* os) {
    *os << c.name;
}

// These two stand exactly on the upper limit. The cases just past it append one more character, so
// 30 passes and 31 is refused. They are defined above the table because globals of one source file
// are initialized in order.
const std::string k30Letters(30, 'a');
const std::string k30Digits(30, '1');

// The string constructor can repeat a single char only, and "č" takes two bytes in UTF-8. Thirty
// repeats make 60 bytes.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Limits are tested in pairs, one length that passes and its neighbour that does not. The name
// limit counts characters and not bytes: thirty "č" are 60 bytes and pass, thirty-one are refused.
// The PayPal lengths come from "@example.org", which has 12 characters: 38 + 12 = 50 passes and 39
// + 12 = 51 does not. The rows with odd but accepted input, such as a full stop before the at
// sign, pin down how loose the check is, so tightening it will fail here.
const ValidationCase kValidationCases[] = {
    {"NameOfOneLetter", &kPersonal, {{"inputFirstName", "A"}}, false},
    {"NameOfTwoLetters", &kPersonal, {{"inputFirstName", "Al"}}, true},
    {"NameOf30Letters", &kPersonal, {{"inputFirstName", k30Letters}}, true},
    {"NameOf31Letters", &kPersonal, {{"inputFirstName", k30Letters + "a"}}, false},
    {"NameOf30LettersOutsideAscii", &kPersonal, {{"inputFirstName", Repeat("č", 30)}}, true},
    {"NameOf31LettersOutsideAscii", &kPersonal, {{"inputFirstName", Repeat("č", 31)}}, false},
    {"NameWithSpace", &kPersonal, {{"inputFirstName", "Ana Marija"}}, false},
    {"NameWithHyphen", &kPersonal, {{"inputFirstName", "Ana-Marija"}}, false},
    {"NameWithApostrophe", &kPersonal, {{"inputFirstName", "O'Neil"}}, false},
    {"NameWithCCaron", &kPersonal, {{"inputFirstName", "Ivančica"}}, true},
    {"NameWithOtherHomeLetters", &kPersonal, {{"inputFirstName", "ĐurđaŠćŽ"}}, true},
    {"NameWithLetterOutsideTheSet", &kPersonal, {{"inputFirstName", "Zoë"}}, false},
    {"LastNameIsCheckedToo", &kPersonal, {{"inputLastName", "H"}}, false},
    {"EmptyName", &kPersonal, {{"inputLastName", ""}}, false},
    {"PhoneOfEveryAllowedCharacter", &kPersonal, {{"inputPhoneNumber", "+385 (1) 234-567#,"}}, true},
    {"PhoneOf30", &kPersonal, {{"inputPhoneNumber", k30Digits}}, true},
    {"PhoneOf31", &kPersonal, {{"inputPhoneNumber", k30Digits + "1"}}, false},
    {"PhoneWithLetter", &kPersonal, {{"inputPhoneNumber", "0800 CALL"}}, false},
    {"EmptyPhone", &kPersonal, {{"inputPhoneNumber", ""}}, true},
    {"EmailIsNotChecked", &kPersonal, {{"inputEmail", "not an address"}}, true},
    {"PaypalOf4", &kPaypal, {{"inputPaypalEmail", "a@b."}}, false},
    {"PaypalOf5", &kPaypal, {{"inputPaypalEmail", "a@b.c"}}, true},
    {"PaypalWithoutFullStop", &kPaypal, {{"inputPaypalEmail", "ana@example"}}, false},
    {"PaypalWithoutAtSign", &kPaypal, {{"inputPaypalEmail", "ana.example.org"}}, false},
    {"PaypalFullStopFirst", &kPaypal, {{"inputPaypalEmail", ".ana@example"}}, true},
    {"PaypalEmpty", &kPaypal, {{"inputPaypalEmail", ""}}, false},
    {"PaypalOf50", &kPaypal, {{"inputPaypalEmail", std::string(38, 'a') + "@example.org"}}, true},
    {"PaypalOf51", &kPaypal, {{"inputPaypalEmail", std::string(39, 'a') + "@example.org"}}, false},
    {"BitcoinOf19", &kBitcoin, {{"inputBitcoinAddress", std::string(19, 'a')}}, false},
    {"BitcoinOf20", &kBitcoin, {{"inputBitcoinAddress", "1BoatSLRHtKNngkdXEeo"}}, true},
    {"BitcoinOf70", &kBitcoin, {{"inputBitcoinAddress", std::string(70, 'Z')}}, true},
    {"BitcoinOf71", &kBitcoin, {{"inputBitcoinAddress", std::string(71, 'Z')}}, false},
    {"BitcoinWithHyphen", &kBitcoin, {{"inputBitcoinAddress", "1BoatSLRHt-KNngkdXEeo"}}, false},
    {"BitcoinWithSpace", &kBitcoin, {{"inputBitcoinAddress", "1BoatSLRHt KNngkdXEeo"}}, false},
    {"SteamEmpty", &kSteam, {{"inputSteamProfileURL", ""}, {"inputSteamTradeURL", ""}}, true},
    {"SteamAnyText", &kSteam, {{"inputSteamProfileURL", "ž &?=#%+ \xF0\x9F\x98\x80"}}, true},
};

class EditorValidation : public EditorFixture, public ::testing::WithParamInterface<ValidationCase> {};

// An accepted input sends one update and leaves the popup locked and waiting. A refused one sends
// nothing, closes the popup and shows the editor's message.
TEST_P(EditorValidation, SendsOrRefuses) {
    const ValidationCase& c = GetParam();
    Node& popup = Open(*c.editor);
    // Taken while the node exists. After a refusal the popup is destroyed and its reference must
    // not be touched.
    const ObjectId popupId = popup.id();
    Type(popup, c.editor->valid);
    // The order matters: typed first, these would be overwritten by the valid inputs and the bad
    // value would never be tried.
    Type(popup, c.changed);
    Apply(popup);
    Step();
    if (c.valid) {
        EXPECT_EQ(Updates().size(), 1u);
        // An assertion and not an expectation, because the lines below read from the popup and
        // need it alive.
        ASSERT_TRUE(IsOpen(popupId));
        EXPECT_EQ(popup.drawOrder, 110);
        // With both buttons unusable the user can neither send the same change twice nor close the
        // popup while the answer is on its way.
        EXPECT_FALSE(ButtonOf(popup, "buttonApply").usable);
        EXPECT_FALSE(ButtonOf(popup, "buttonDiscard").usable);
        EXPECT_EQ(LabelOf(popup, "buttonApply"), "Please wait...");
        EXPECT_EQ(LabelOf(popup, "buttonDiscard"), "");
        EXPECT_TRUE(Messages().empty());
    } else {
        EXPECT_TRUE(Updates().empty());
        // Checked through the id, which can be asked about even when the node no longer exists.
        EXPECT_FALSE(engine.IsAlive(popupId));
        EXPECT_EQ(Messages(), (std::vector<std::pair<std::string, std::string>>{{"Oops!", c.editor->invalidMessage}}));
    }
}

// The case names become part of the test names, so they must be unique and consist of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, EditorValidation, ::testing::ValuesIn(kValidationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- requests ---------------------------------------------------------------

struct RequestCase {
    const char* name;
    const Editor* editor;
    // Both sets go through the same editor in one test, to show that the secret does not depend on
    // what was typed.
    Inputs first, second;                         // two data sets
    // Builds the list from the typed inputs, in the order in which the arguments must be sent.
    std::function<Args(const Inputs&)> expected;  // the whole list but the secret
    // Also the position of the secret in the list. With 3, arguments 0 to 2 are signed, argument 3
    // is the secret and the data starts at 4.
    std::size_t signedCount;                      // arguments before "secret="
};

void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

// The second sets are picked for trouble: letters outside ASCII, a plus sign in an address, a
// bitcoin address at the length limit and empty Steam fields. An empty text encodes to an empty
// text, so "phoneNumber=" must still be sent, with nothing after it.
const RequestCase kRequestCases[] = {
    {"Personal",
     &kPersonal,
     {{"inputFirstName", "Ana"}, {"inputLastName", "Horvat"}, {"inputPhoneNumber", "+385 1 234"}},
     {{"inputFirstName", "Žarko"}, {"inputLastName", "Ćosić"}, {"inputPhoneNumber", ""}},
     [](const Inputs& in) {
         // The names go as typed and only the phone number is encoded. The first three entries are
         // the signed head.
         return Args{"intent=UpdateProfile",
                     "token=tok-A1",
                     "update=personalInfo",
                     "firstName=" + in.at("inputFirstName"),
                     "lastName=" + in.at("inputLastName"),
                     "phoneNumber=" + B64(in.at("inputPhoneNumber"))};
     },
     3},
    {"Paypal",
     &kPaypal,
     {{"inputPaypalEmail", "ana@example.org"}},
     {{"inputPaypalEmail", "x+y@mail.example"}},
     [](const Inputs& in) {
         return Args{"intent=UpdateProfile", "token=tok-A1", "update=paypalInfo",
                     "paypalEmail=" + in.at("inputPaypalEmail")};
     },
     3},
    {"Bitcoin",
     &kBitcoin,
     {{"inputBitcoinAddress", "1BoatSLRHtKNngkdXEeo"}},
     {{"inputBitcoinAddress", std::string(70, '7')}},
     [](const Inputs& in) {
         return Args{"intent=UpdateProfile", "token=tok-A1", "update=bitcoinInfo",
                     "bitcoinAddress=" + in.at("inputBitcoinAddress")};
     },
     3},
    {"Steam",
     &kSteam,
     {{"inputSteamProfileURL", "https://steamcommunity.com/id/ana"},
      {"inputSteamTradeURL", "https://steamcommunity.com/tradeoffer/new/?partner=1&token=x"}},
     {{"inputSteamProfileURL", ""}, {"inputSteamTradeURL", ""}},
     [](const Inputs& in) {
         return Args{"intent=UpdateProfile", "token=tok-A1", "update=steamInfo",
                     "steamProfileUrl=" + B64(in.at("inputSteamProfileURL")),
                     "steamTradeUrl=" + B64(in.at("inputSteamTradeURL"))};
     },
     3},
};

class EditorRequest : public EditorFixture, public ::testing::WithParamInterface<RequestCase> {};

// Takes the secret out of the sent list, compares the rest with the expected arguments, then
// computes the secret again from the head alone.
TEST_P(EditorRequest, SignsOnlyTheHeadAndCarriesTheDataAfterTheSecret) {
    const RequestCase& c = GetParam();
    std::vector<std::string> secrets;
    for (const Inputs* data : {&c.first, &c.second}) {
        Node& popup = Open(*c.editor);
        Type(popup, *data);
        Apply(popup);
        ASSERT_FALSE(Updates().empty());
        // On the second pass the first request is still in the list, so the newest one is taken.
        const std::size_t index = Updates().back();
        EXPECT_EQ(fake.http.exchanges[index].request.method, HttpMethod::Post);
        // Searching backwards from position 0 can match at the start only, which makes this a test
        // for a prefix.
        EXPECT_EQ(fake.http.exchanges[index].request.url.rfind(fake.settings.backend.base_url + "/Authenticate?", 0),
                  0u);
        Args sent = SentArguments(index);
        // Guards the index below, and also demands that at least the secret follows the signed
        // head.
        ASSERT_GT(sent.size(), c.signedCount);
        const std::string secret = sent[c.signedCount];
        ASSERT_EQ(secret.rfind("secret=", 0), 0u);
        // What remains is the head followed directly by the data, the form in which the expected
        // list is written.
        sent.erase(sent.begin() + static_cast<long>(c.signedCount));
        EXPECT_EQ(sent, c.expected(*data));
        const Args head(sent.begin(), sent.begin() + static_cast<long>(c.signedCount));
        EXPECT_EQ(secret, "secret=" + StringValidator::For(fake.platform).CalculateSecret(head));
        secrets.push_back(secret);
        // No answer will come for this popup, so it is removed before the next one is opened.
        engine.Destroy(popup);
        Step();
    }
    // The names or addresses differed between the two passes while intent, token and update did
    // not, so equal secrets show that the data is left out of the signature.
    EXPECT_EQ(secrets[0], secrets[1]);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorRequest, ::testing::ValuesIn(kRequestCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- answers ----------------------------------------------------------------

// The seven detail fields, to see which ones an editor wrote.
struct Details {
    std::string firstName, lastName, phoneNumber, paypalEmail, bitcoinAddress, steamProfileUrl, steamTradeUrl;
    // Compares all seven fields, so an editor that changes a field of another editor fails just
    // like one that forgets its own.
    bool operator==(const Details&) const = default;
};

void PrintTo(const Details& d, std::ostream* os) {
    *os << d.firstName << '|' << d.lastName << '|' << d.phoneNumber << '|' << d.paypalEmail << '|' << d.bitcoinAddress
        << '|' << d.steamProfileUrl << '|' << d.steamTradeUrl;
}

// A template because the same fields are read from different types: the sample account, the
// running controller and the loaded save.
template <class T>
Details DetailsOf(const T& s) {
    return {s.firstName,      s.lastName,        s.phoneNumber,  s.paypalEmail,
            s.bitcoinAddress, s.steamProfileUrl, s.steamTradeUrl};
}

// What the account held before an editor changed it: the sample's details.
const Details kBefore = DetailsOf(SampleAccount());

// One successful edit: what is typed and how the seven details must look afterwards, with the
// untouched ones taken from kBefore.
struct SuccessCase {
    const char* name;
    const Editor* editor;
    Inputs typed;
    Details after;
};

void PrintTo(const SuccessCase& c, std::ostream* os) {
    *os << c.name;
}

// Must stay below kBefore, whose values are copied into the rows during start-up. The phone number
// and Steam profile are expected in Base64, as they were sent, while names and the PayPal and
// bitcoin addresses stay plain.
const SuccessCase kSuccessCases[] = {
    {"Personal",
     &kPersonal,
     {{"inputFirstName", "Ana"}, {"inputLastName", "Horvat"}, {"inputPhoneNumber", "+385 1 234"}},
     {"Ana", "Horvat", B64("+385 1 234"), kBefore.paypalEmail, kBefore.bitcoinAddress, kBefore.steamProfileUrl,
      kBefore.steamTradeUrl}},
    {"Paypal",
     &kPaypal,
     {{"inputPaypalEmail", "ana@example.org"}},
     {kBefore.firstName, kBefore.lastName, kBefore.phoneNumber, "ana@example.org", kBefore.bitcoinAddress,
      kBefore.steamProfileUrl, kBefore.steamTradeUrl}},
    {"Bitcoin",
     &kBitcoin,
     {{"inputBitcoinAddress", "1BoatSLRHtKNngkdXEeo"}},
     {kBefore.firstName, kBefore.lastName, kBefore.phoneNumber, kBefore.paypalEmail, "1BoatSLRHtKNngkdXEeo",
      kBefore.steamProfileUrl, kBefore.steamTradeUrl}},
    {"Steam",
     &kSteam,
     {{"inputSteamProfileURL", "https://steamcommunity.com/id/ana"}, {"inputSteamTradeURL", ""}},
     {kBefore.firstName, kBefore.lastName, kBefore.phoneNumber, kBefore.paypalEmail, kBefore.bitcoinAddress,
      B64("https://steamcommunity.com/id/ana"), ""}},
};

class EditorAnswer : public EditorFixture, public ::testing::WithParamInterface<SuccessCase> {
protected:
    // Leaves the popup waiting with its request unanswered. The app is launched here first, so
    // that Open does not do it and the sample account is in place before the popup reads it.
    Node& Send(const SuccessCase& c) {
        Launch(true);
        FillSampleAccount(*controller);
        Node& popup = Open(*c.editor);
        Type(popup, c.typed);
        Apply(popup);
        return popup;
    }
};

TEST_P(EditorAnswer, SuccessWritesOnlyTheEditorsFieldsAsSentAndSaves) {
    const SuccessCase& c = GetParam();
    const ObjectId popup = Send(c).id();
    // The three pieces join to a record such as {"code":"updatedPaypalInfo","data":""}.
    fake.http.Respond(Updates().at(0), 200, std::string(R"({"code":")") + c.editor->successWord + R"(","data":""})");
    Step(2);
    EXPECT_FALSE(engine.IsAlive(popup));
    EXPECT_EQ(DetailsOf(*controller), c.after);
    // Read back from storage, which proves that the change was written out and not merely kept in
    // memory.
    auto saved = SaveData::Load(fake.storage, fake.log);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(DetailsOf(*saved), c.after);
    EXPECT_EQ(Messages(), (std::vector<std::pair<std::string, std::string>>{{"Hooray!", c.editor->successMessage}}));
}

// Feeds the waiting popup three answers it must swallow without effect, then the right one, which
// must still work.
TEST_P(EditorAnswer, AnyOtherAnswerIsIgnoredAndTheButtonsStayUnusable) {
    const SuccessCase& c = GetParam();
    Node& popup = Send(c);
    // The word has to belong to a different editor. The PayPal editor gets the bitcoin word and
    // the other three get the PayPal word.
    const ObjectId popupId = popup.id();
    // Another editor's word, a refusal, a body that is no response record.
    const std::string other = c.editor == &kPaypal ? "updatedBitcoinInfo" : "updatedPaypalInfo";
    const std::string answers[] = {R"({"code":")" + other + R"(","data":""})", R"({"code":"invalidToken","data":""})",
                                   "Service Unavailable"};
    // Throws if no update was sent, which fails the test here instead of reading past the end.
    const std::size_t index = Updates().at(0);
    // The runner takes any number of bodies; each one is handled once.
    auto respond = [&](const std::string& body) {
        // Marks the exchange as open again, so that one request can be given several answers in
        // turn.
        fake.http.exchanges[index].finished = false;
        fake.http.Respond(index, 200, body);
        Step(2);
    };
    for (const std::string& body : answers) {
        SCOPED_TRACE(body);
        respond(body);
        ASSERT_TRUE(IsOpen(popupId));
        // Take must come back empty. An answer left in place could be mistaken for a later one.
        EXPECT_FALSE(ComponentOf<NETREK>(popup).Take()) << "the answer was taken, not left waiting";
        EXPECT_FALSE(ButtonOf(popup, "buttonApply").usable);
        EXPECT_FALSE(ButtonOf(popup, "buttonDiscard").usable);
        EXPECT_EQ(DetailsOf(*controller), kBefore);
        EXPECT_TRUE(Messages().empty());
    }
    // The popup still waits for its word, and takes it once it comes.
    respond(std::string(R"({"code":")") + c.editor->successWord + R"(","data":""})");
    EXPECT_FALSE(engine.IsAlive(popupId));
    EXPECT_EQ(DetailsOf(*controller), c.after);
    EXPECT_EQ(Messages(), (std::vector<std::pair<std::string, std::string>>{{"Hooray!", c.editor->successMessage}}));
}

// A network failure brings no answer at all, so the popup stays locked with the account unchanged.
TEST_P(EditorAnswer, NoAnswerKeepsThePopupWaiting) {
    const SuccessCase& c = GetParam();
    Node& popup = Send(c);
    fake.http.FailNetwork(Updates().at(0), "timed out");
    Step(3);
    ASSERT_TRUE(IsOpen(popup.id()));
    EXPECT_EQ(LabelOf(popup, "buttonApply"), "Please wait...");
    EXPECT_EQ(DetailsOf(*controller), kBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorAnswer, ::testing::ValuesIn(kSuccessCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- refresh and discard -------------------------------------------------------

TEST_F(EditorFixture, RefreshShowsTheStateWithEncodedFieldsDecoded) {
    Launch(true);
    // Comes before any popup is opened, since the inputs are filled from the account when the
    // popup starts.
    FillSampleAccount(*controller);
    const SaveController a = SampleAccount();

    Node& personal = Open(kPersonal);
    EXPECT_EQ(Input(personal, "inputFirstName").text, a.firstName);
    EXPECT_EQ(Input(personal, "inputLastName").text, a.lastName);
    EXPECT_EQ(Input(personal, "inputEmail").text, a.email);
    EXPECT_FALSE(Input(personal, "inputEmail").usable);
    // The account holds this as Base64, so it is compared with the plain sample and not with the
    // stored field. The two Steam addresses below work the same way.
    EXPECT_EQ(Input(personal, "inputPhoneNumber").text, kSamplePhoneNumber);
    EXPECT_EQ(Input(Open(kPaypal), "inputPaypalEmail").text, a.paypalEmail);
    EXPECT_EQ(Input(Open(kBitcoin), "inputBitcoinAddress").text, a.bitcoinAddress);
    Node& steam = Open(kSteam);
    EXPECT_EQ(Input(steam, "inputSteamProfileURL").text, kSampleSteamProfileUrl);
    EXPECT_EQ(Input(steam, "inputSteamTradeURL").text, kSampleSteamTradeUrl);
    for (Node* popup : {&personal, &steam}) {
        EXPECT_FALSE(TextAt(popup, "textTitle").empty());
        EXPECT_EQ(LabelOf(*popup, "buttonApply"), "Apply");
        EXPECT_EQ(LabelOf(*popup, "buttonDiscard"), "Discard");
    }
}

TEST_F(EditorFixture, AStoredFieldThatIsNotBase64ShowsEmpty) {
    Launch(true);
    // The spaces alone keep this from being valid Base64. The input must then be empty, and the
    // log must not reveal the number.
    controller->phoneNumber = "+385 1 234";  // stored unencoded by mistake
    Node& popup = Open(kPersonal);
    EXPECT_EQ(Input(popup, "inputPhoneNumber").text, "");
    EXPECT_FALSE(fake.log.Contains("+385"));
}

// A popup is usable from the frame it is created in: its handles are bound
// when it is instantiated, before its first frame runs.
TEST_F(EditorFixture, UsableBeforeItsFirstFrame) {
    Launch(true);
    controller->token = "tok-A1";
    for (const Editor* editor : {&kPersonal, &kPaypal, &kBitcoin, &kSteam}) {
        SCOPED_TRACE(editor->name);
        // One app serves all four editors, so updates pile up and each pass compares with the
        // count it started from.
        const std::size_t sentBefore = Updates().size();
        Node& applied = engine.Instantiate(editor->make(), Layer::Popup);
        Type(applied, editor->valid);
        Apply(applied);
        ASSERT_EQ(Updates().size(), sentBefore + 1);
        EXPECT_EQ(LabelOf(applied, "buttonApply"), "Please wait...");
        EXPECT_FALSE(ButtonOf(applied, "buttonDiscard").usable);

        // Opened while the first popup is still waiting, to show that discarding one sends nothing
        // and does not depend on the other.
        Node& discarded = engine.Instantiate(editor->make(), Layer::Popup);
        const ObjectId discardedId = discarded.id();
        Press(discarded, "buttonDiscard");
        Step();
        EXPECT_FALSE(engine.IsAlive(discardedId));
        EXPECT_EQ(Updates().size(), sentBefore + 1);
        engine.Destroy(applied);
        Step();
    }
    // Checked once after the loop, so it covers the handles of each popup opened above.
    EXPECT_EQ(BindingErrors(fake.log), std::vector<std::string>{});
}

TEST_F(EditorFixture, DiscardClosesWithoutSending) {
    for (const Editor* editor : {&kPersonal, &kPaypal, &kBitcoin, &kSteam}) {
        SCOPED_TRACE(editor->name);
        Node& popup = Open(*editor);
        const ObjectId popupId = popup.id();
        // Valid inputs, so that a discard which wrongly sent them would not be stopped by the
        // check and would show up as an update.
        Type(popup, editor->valid);
        Press(popup, "buttonDiscard");
        Step();
        EXPECT_FALSE(engine.IsAlive(popupId));
    }
    EXPECT_TRUE(Updates().empty());
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
