/*
 * Opens offer-wall pages on the fake platform and checks what leaves the app, what a card shows
 * and what the application state keeps. The tests share one path: log in a user, set a list and
 * its age, open the page so that it sends a feed request, answer that request, then read slots,
 * popups, log lines and controller fields. Tables supply the cases, and the page name links a row
 * to its Provider entry in the fixture. Launching must come before filling a list, because the
 * lists and their times live in the controller.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "net/Intents.h"
#include "net/QueryText.h"
#include "net/StringValidator.h"
#include "offers/OfferMapping.h"
#include "unit/offers/OfferwallFixture.h"

namespace offerwall_test {
namespace {

using Args = std::vector<std::string>;

// --- the request each page sends ---

struct RequestCase {
    // Passed to SwitchPage and also used as the test name's suffix, so it must be unique in the
    // table and hold only letters, digits and underscores.
    std::string page;
    HttpMethod method;
    std::string address;  // the URL before its query
    Args args;            // as decoded from the wire, in order
};

// GoogleTest finds this by argument-dependent lookup when it reports a parameter, so it must stay
// in the namespace of RequestCase. Without it a failure would print raw bytes.
void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.page;
}

// Compared as text after decoding, so key order and spacing matter as much as the values. TIME is
// a placeholder that the test fills in. The device_id is the advertising id set by LaunchUser, not
// the test device id in the fixture's settings. Defined before kRequests, which copies it during
// static initialization.
const std::string kPollfishJson =
    R"({"api_key":"1b4e28ba-2fa1-11d2-883f-0016d3cca427","device_id":"38400000-8cf0-11bd-b23e-10b96e40000d",)"
    R"("request_uuid":"48213","ip":"203.0.113.7","timestamp":"TIME","encryption":"NONE","version":7,"os":0,)"
    R"("always_return_content":true,"offerwall":true,"content_type":"json","locale":"US","debug":false})";

// The expected values come from the fixture: 4821 is its adgem_app_id, and 7310 is its
// ayet_placement_id, which travels in the path and not in the query. AdGate Media has no row
// because its request carries a secret that is verified instead of compared; it has its own test
// below.
const RequestCase kRequests[] = {
    {"offersAdgem",
     HttpMethod::Get,
     "https://api.adgem.example/v1/wall/json",
     {"playerid=48213", "appid=4821", "gaid=38400000-8cf0-11bd-b23e-10b96e40000d", "ip=203.0.113.7",
      "platform=android"}},
    {"offersAyet",
     HttpMethod::Get,
     "https://www.ayet.example/offers/live/get/7310",
     {"apjFhh=0n9p1o1w8e9q32216812v1q6r2d6i2u5", "ip=203.0.113.7", "platform=android", "ip=203.0.113.7", "gaid=48213"}},
    {"offersOffertoro",
     HttpMethod::Get,
     "https://www.offertoro.example/api/",
     {"pubid=12345", "appid=67890", "secretkey=aa4aa8ad6788840e190d5f3cecdeb8b3", "country=US", "platform=mobile",
      "device=android", "format=json"}},
    {"offersZelvora", HttpMethod::Get, "http://127.0.0.1:8340/Authenticate", {"intent=GetZelvoraOffers"}},
    {"offersPollfish",
     HttpMethod::Get,
     "https://wss.pollfish.example/v2/device/register/true",
     {"json=" + kPollfishJson, "dontencrypt=true"}},
};

class FeedRequestTest : public OfferwallFixture, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(FeedRequestTest, ThePageAsksItsProviderWithTheArgumentsInOrder) {
    const RequestCase& c = GetParam();
    LaunchUser();
    // Puts the clock 0.05 s into a fresh second, for example from 1000.70 to 1001.05, so the
    // second read for the expected timestamp is still current when the page builds its request.
    AlignClock();
    // Counted before the page opens, so requests sent during launch do not matter and the page
    // must add exactly one.
    const std::size_t before = fake.http.exchanges.size();
    const std::string time = std::to_string(Unix());
    controller->SwitchPage(c.page);
    Step(2);
    ASSERT_EQ(fake.http.exchanges.size(), before + 1);
    const HttpRequest& sent = fake.http.last().request;
    EXPECT_EQ(sent.method, c.method);
    EXPECT_EQ(sent.url.substr(0, sent.url.find('?')), c.address);
    Args expected = c.args;
    // The match is case-sensitive: the key "timestamp" stays as it is and just the value TIME
    // becomes the current second. Arguments without the placeholder pass through unchanged.
    for (auto& a : expected) a = OfferMapping::ReplaceAll(a, "TIME", time);
    EXPECT_EQ(SentArguments(sent), expected);
    // Every value travels percent-encoded: no JSON or other reserved text is left as it is.
    const std::string query = sent.url.substr(sent.url.find('?') + 1);
    // Checked on the raw query, since SentArguments has already decoded the values. If the URL had
    // no '?', npos + 1 would wrap to 0 and the whole URL would be searched, so the ':' of its
    // scheme would fail the test.
    EXPECT_EQ(query.find_first_of("{}\":, "), std::string::npos) << query;
}

INSTANTIATE_TEST_SUITE_P(Providers, FeedRequestTest, ::testing::ValuesIn(kRequests),
                         [](const auto& info) { return info.param.page; });

TEST_F(OfferwallFixture, AdGateMediaAsksTheBackendWithASignedPost) {
    LaunchUser();
    controller->SwitchPage("offersAdgatemedia");
    Step(2);
    ASSERT_FALSE(fake.http.exchanges.empty());
    const HttpRequest& sent = fake.http.last().request;
    EXPECT_EQ(sent.method, HttpMethod::Post);
    EXPECT_EQ(sent.url.substr(0, sent.url.find('?')), "http://127.0.0.1:8340/Authenticate");
    const Args args = SentArguments(sent);
    // Stops here on a wrong count, because the next lines index into the list.
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], "intent=GetAdgatemediaOffers");
    EXPECT_EQ(args[1], "country=US");
    auto pairs = QueryText::Decode(sent.url.substr(sent.url.find('?') + 1));
    ASSERT_TRUE(pairs);
    // The third argument is not compared with a fixed text. The secret is verified against the
    // intent's own specification, using the pairs decoded from the query that was really sent.
    EXPECT_TRUE(Intents::VerifySecret(Intents::SpecOf(Intents::Id::GetAdgatemediaOffers), Intents::LookupIn(*pairs),
                                      StringValidator::For(fake.platform)));
}

// --- the display record each provider's record becomes ---

struct MappingCase {
    std::string name;
    // Must equal the page field of an entry in AllWalls(), which is how the test finds the
    // provider to open.
    std::string page;
    std::string answer;  // a small recorded answer with one offer
    OfferClass::Offer want;
};

void PrintTo(const MappingCase& c, std::ostream* os) {
    *os << c.name;
}

// The eight parameters are all strings, so two swapped arguments still compile; keep the order of
// the assignments below. An empty provider or handlerUrl is a real expectation: the card's field
// must be empty.
OfferClass::Offer Want(std::string id, std::string title, std::string provider, std::string reward,
                       std::string requirements, std::string clickUrl, std::string handlerUrl, std::string photoUrl) {
    OfferClass::Offer o;
    o.id = std::move(id);
    o.title = std::move(title);
    o.provider = std::move(provider);
    o.reward = std::move(reward);
    o.requirements = std::move(requirements);
    o.clickUrl = std::move(clickUrl);
    o.handlerUrl = std::move(handlerUrl);
    o.photoUrl = std::move(photoUrl);
    o.status = "0";
    return o;
}

// Rewards show the unit conversions: AdGem's amount 150 and Pollfish's survey_cpa 75 are
// hundredths and become "1.50" and "0.75", while Ayet's 2.5 is padded to "2.50" and AdGate Media's
// "1.5" stays as received. OfferToro's reward comes from payout 3.1, not from amount 125. Links
// show where the user id 48213 goes: appended, put in place of both {subid} marks, or put in place
// of [USER_ID] with the GAID added after it. Some answers carry extra fields to show that these do
// not stop the reading.
const MappingCase kMappings[] = {
    {"AdGateMedia_PayoutAsReceived", "offersAdgatemedia",
     Envelope(
         "rAdgatemediaOffersReceived",
         R"([{"id":"9071","anchor":"Merge Dragons","requirements":"Reach level 10","icon":"https://cdn.example/md.png",)"
         R"("epc":"0.0412","payout":"1.5","click_url":"https://wall.example/click/9071?s1=","extra":1}])"),
     Want("9071", "Merge Dragons", "AdGateMedia", "1.5", "Reach level 10", "https://wall.example/click/9071?s1=48213",
          "", "https://cdn.example/md.png")},
    {"AdGem_AmountInHundredths", "offersAdgem",
     R"({"status":"success","data":[{"wall":{"name":"w"},"data":[{"campaign_id":"55120","name":"Coin Master",)"
     R"("icon":"https://cdn.example/cm.jpg","url":"https://adgem.example/go/55120","instructions":"Install and play",)"
     R"("amount":150,"epc":"0.12","render_sticker":false,"offer_sticker_text_2":null}]}]})",
     Want("55120", "Coin Master", "", "1.50", "Install and play", "https://adgem.example/go/55120", "",
          "https://cdn.example/cm.jpg")},
    {"Ayet_EverySubidReplaced", "offersAyet",
     R"({"status":"success","num_offers":1,"offers":[{"id":3301,"name":"Word Quest","icon":"https://cdn.example/wq.webp",)"
     R"("conversion_instructions_short":"Finish the tutorial","payout_usd":2.5,"epc":0.3,)"
     R"("tracking_link":"https://ayet.example/c?sub={subid}&again={subid}","tags":{"tab":"games"}}]})",
     Want("3301", "Word Quest", "", "2.50", "Finish the tutorial", "https://ayet.example/c?sub=48213&again=48213", "",
          "https://cdn.example/wq.webp")},
    {"OfferToro_UserIdThenGaid", "offersOffertoro",
     R"({"query":{"pubid":"12345","appid":67890,"country":"US","platform":"mobile"},"response":{"currency_name":"Coins",)"
     R"("offers_count":1,"offers":[{"offer_id":"778","offer_name":"Survey Junkie","call_to_action":"Sign up",)"
     R"("disclaimer":"New users only","offer_url_easy":"https://toro.example/o/778/[USER_ID]","payout":3.1,)"
     R"("amount":125,"image_url":"https://cdn.example/sj.png","category":{"1":"Surveys"}}]},"error":""})",
     Want("778", "Survey Junkie", "", "3.10", "Sign up\nNew users only",
          "https://toro.example/o/778/48213&GAID=38400000-8cf0-11bd-b23e-10b96e40000d", "",
          "https://cdn.example/sj.png")},
    {"Zelvora_HandlerKept", "offersZelvora",
     R"({"code":"rZelvoraOffersReceived","data":[{"id":12,"anchor":"Daily Quiz","requirements":"Answer 5 questions",)"
     R"("icon":"https://cdn.example/dq.png","payout":"0.80","click_url":"https://zelvora.example/q/12",)"
     R"("handler_url":"https://zelvora.example/handler","country":"US"}]})",
     Want("12", "Daily Quiz", "ZELVORA", "0.80", "Answer 5 questions", "https://zelvora.example/q/12",
          "https://zelvora.example/handler", "https://cdn.example/dq.png")},
    {"Pollfish_SurveyTitle", "offersPollfish",
     R"({"surveys":[{"survey_id":90210,"survey_cpa":75,"survey_class":"P","survey_ir":40,"survey_loi":12,)"
     R"("survey_link":"https://pollfish.example/s/90210","remaining_completes":8}],"hasDemographics":true})",
     Want("90210", "Complete the 12 min survey", "", "0.75", "Complete a simple survey and receive Coins reward.",
          "https://pollfish.example/s/90210", "", "")},
};

class FeedMappingTest : public OfferwallFixture, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(FeedMappingTest, TheCardShowsTheDisplayRecordOfTheAnswer) {
    const MappingCase& c = GetParam();
    const Provider* provider = nullptr;
    // Static because provider keeps pointing into it after the loop. AllWalls() returns by value,
    // so looping over the call itself would leave that pointer dangling.
    static const std::vector<Provider> walls = AllWalls();
    for (const Provider& p : walls)
        if (p.page == c.page) provider = &p;
    ASSERT_NE(provider, nullptr);
    // Launches the user itself, since no controller exists yet, and opens the page at its age
    // limit so that it asks. A failed ASSERT inside the helper ends just the helper, so the checks
    // below must still guard their own access.
    OpenAndAnswer(*provider, c.answer);

    ASSERT_EQ(VisibleSlots(), 1);
    // Guards the dereference on the next line: a slot can be visible and still hold no record.
    ASSERT_TRUE(Card(0).offer);
    const OfferClass::Offer& got = *Card(0).offer;
    EXPECT_EQ(got.id, c.want.id);
    EXPECT_EQ(got.title, c.want.title);
    EXPECT_EQ(got.provider, c.want.provider);
    EXPECT_EQ(got.reward, c.want.reward);
    EXPECT_EQ(got.requirements, c.want.requirements);
    EXPECT_EQ(got.clickUrl, c.want.clickUrl);
    EXPECT_EQ(got.handlerUrl, c.want.handlerUrl);
    EXPECT_EQ(got.photoUrl, c.want.photoUrl);
    EXPECT_EQ(got.status, "0");
    EXPECT_EQ(TextAt(Slot(0), "textAnchor"), c.want.title);
}

INSTANTIATE_TEST_SUITE_P(Providers, FeedMappingTest, ::testing::ValuesIn(kMappings),
                         [](const auto& info) { return info.param.name; });

// --- the cached list and its age ---

struct CacheCase {
    Provider provider;
    // Seconds between the list's fetch and the opening of the page.
    std::int32_t age;
    bool asks;
};

void PrintTo(const CacheCase& c, std::ostream* os) {
    *os << c.provider.root << " at " << c.age << " s";
}

// Two cases for each wall, one on either side of the limit. With a limit of 180, age 179 reuses
// the list and age 180 asks again, so the limit itself already counts as too old. The survey
// wall's limit of 120 gives 119 and 120.
std::vector<CacheCase> CacheCases() {
    std::vector<CacheCase> cases;
    for (const Provider& p : AllWalls()) {
        cases.push_back({p, p.cacheSeconds - 1, false});
        cases.push_back({p, p.cacheSeconds, true});
    }
    return cases;
}

class OfferwallCacheTest : public OfferwallFixture, public ::testing::WithParamInterface<CacheCase> {};

TEST_P(OfferwallCacheTest, AListIsReusedUntilItsAgeLimit) {
    const CacheCase& c = GetParam();
    LaunchUser();
    c.provider.fill(*controller, 3);
    const std::size_t before = fake.http.exchanges.size();
    Open(c.provider, c.age);
    EXPECT_EQ(fake.http.exchanges.size() - before, c.asks ? 1u : 0u);
    // While the request is unanswered no slot is shown, although the three old offers are still in
    // the controller.
    EXPECT_EQ(VisibleSlots(), c.asks ? 0 : 3);
    EXPECT_EQ(TextAt(Page(), "textListTitle").ends_with(" (US)"), true);
}

// The age keeps the two cases of one wall apart, as in AdGemAPI_179 and AdGemAPI_180.
INSTANTIATE_TEST_SUITE_P(Walls, OfferwallCacheTest, ::testing::ValuesIn(CacheCases()), [](const auto& info) {
    return info.param.provider.root + "_" + std::to_string(info.param.age);
});

class OfferListTimeTest : public OfferwallFixture, public ::testing::WithParamInterface<Provider> {};

// The pages that stamp the time when they ask count a fetch that never
// answers; the others wait for the offers.
TEST_P(OfferListTimeTest, TheListTimeIsStampedWhenTheProviderSays) {
    const Provider& p = GetParam();
    LaunchUser();
    // An age equal to the limit is the smallest that makes the page ask.
    Open(p, p.cacheSeconds);
    const std::int32_t asked = Unix();
    // Before the answer, a page that stamps late still holds the value Open gave it, cacheSeconds
    // before now.
    EXPECT_EQ(controller->*p.time, p.timeWhenSent ? asked : asked - p.cacheSeconds);
    // Lets time pass between request and answer. If both fell in the same second, the check after
    // the answer could not tell the two ways of stamping apart.
    Step(90);
    Answer(fake.http.exchanges.size() - 1, p.answer(2));
    EXPECT_EQ(controller->*p.time, p.timeWhenSent ? asked : Unix());
    EXPECT_EQ(p.count(*controller), 2u);
    EXPECT_EQ(VisibleSlots(), 2);
}

INSTANTIATE_TEST_SUITE_P(Walls, OfferListTimeTest, ::testing::ValuesIn(AllWalls()),
                         [](const auto& info) { return info.param.root; });

// --- answers that are not the provider's ---

struct BadAnswerCase {
    std::string name;
    std::string page;
    std::string body;
    // Searched for in the log line that contains "not read", so it must be part of that same line.
    std::string reason;  // part of the debug line
};

void PrintTo(const BadAnswerCase& c, std::ostream* os) {
    *os << c.name;
}

// Covers text that is not JSON, JSON cut short, a wrong outer shape, a wrong field type, and a
// well-formed answer without offers. The OfferToro row expects the name of the offending field,
// amount, in the log line.
const BadAnswerCase kBadAnswers[] = {
    {"AdGem_NoOfferList", "offersAdgem", R"({"status":"success","data":[]})", "outer data is empty"},
    {"AdGem_NotJson", "offersAdgem", "<html>Bad gateway</html>", "Offers not read"},
    {"Ayet_ArrayForObject", "offersAyet", "[1,2,3]", "Offers not read"},
    {"OfferToro_WrongTypes", "offersOffertoro", R"({"response":{"offers":[{"amount":"lots"}]}})", "amount"},
    {"Zelvora_Truncated", "offersZelvora", R"({"code":"x","data":[{"id":1,)", "Offers not read"},
    {"AdGateMedia_DataNotAList", "offersAdgatemedia", Envelope("rAdgatemediaOffersReceived", R"({"id":"1"})"),
     "Offers not read"},
    {"Pollfish_NotJson", "offersPollfish", "Service unavailable", "Surveys not read"},
};

class FeedBadAnswerTest : public OfferwallFixture, public ::testing::WithParamInterface<BadAnswerCase> {};

TEST_P(FeedBadAnswerTest, IsDroppedOnceAndLeavesTheListAsItWas) {
    const BadAnswerCase& c = GetParam();
    static const std::vector<Provider> walls = AllWalls();
    const Provider* p = nullptr;
    for (const Provider& w : walls)
        if (w.page == c.page) p = &w;
    ASSERT_NE(p, nullptr);
    LaunchUser();
    p->fill(*controller, 4);  // an older list, past its age
    Open(*p, p->cacheSeconds + 60);
    // Read after opening, not before: pages with timeWhenSent have already stamped the request
    // time, and the bad answer must leave whichever value is there.
    const std::int32_t timeAfterAsking = controller->*p->time;
    const std::size_t linesBefore = fake.log.lines.size();
    Answer(fake.http.exchanges.size() - 1, c.body);
    // Gives the page further turns in which it would log the same answer again if it had not
    // dropped it; the count of reasons below relies on this.
    Step(30);

    EXPECT_TRUE(PageNode("panelNoOffers").visible);
    // The panel hides the old offers from view but they stay in the state, so the count is still
    // the four filled in above.
    EXPECT_EQ(p->count(*controller), 4u);
    EXPECT_EQ(controller->*p->time, timeAfterAsking);
    EXPECT_TRUE(Messages().empty());
    int reasons = 0;
    for (std::size_t i = linesBefore; i < fake.log.lines.size(); ++i)
        if (fake.log.lines[i].text.find("not read") != std::string::npos) {
            ++reasons;
            EXPECT_NE(fake.log.lines[i].text.find(c.reason), std::string::npos) << fake.log.lines[i].text;
        }
    EXPECT_EQ(reasons, 1) << "handled once";
    // The page still works: a sort goes through.
    Press(MenuButton(0));
    EXPECT_EQ(Page().name(), p->root);
}

INSTANTIATE_TEST_SUITE_P(Providers, FeedBadAnswerTest, ::testing::ValuesIn(kBadAnswers),
                         [](const auto& info) { return info.param.name; });

// --- AdGate Media's status words ---

struct StatusCase {
    std::string code;
    std::string message;  // "title / text"; TEXT stands for the whole response
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.code;
}

class AdGateMediaStatusTest : public OfferwallFixture, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(AdGateMediaStatusTest, ARefusalShowsItsMessageAndKeepsTheList) {
    const StatusCase& c = GetParam();
    // Relies on AdGate Media being the first entry of Adapters(). The reference stays valid
    // because that table is static.
    const Provider& p = Adapters().front();
    LaunchUser();
    p.fill(*controller, 2);
    Open(p, 500);
    // This page stamps its time when offers arrive, so the value is still 500 seconds old. A
    // refusal must leave it there, which keeps the list past its 180-second limit.
    const std::int32_t time = controller->updatedAdgatemediaOfferTime;
    const std::string body = Envelope(c.code, "");
    Answer(fake.http.exchanges.size() - 1, body);
    Step(10);
    // Comparing the whole vector also proves that the popup appeared once, even after the extra
    // steps. TEXT becomes the complete envelope and not just its code; a message without TEXT is
    // compared as written.
    EXPECT_EQ(Messages(), std::vector<std::string>{OfferMapping::ReplaceAll(c.message, "TEXT", body)});
    EXPECT_EQ(controller->adgatemediaOfferList.size(), 2u);
    EXPECT_EQ(controller->updatedAdgatemediaOfferTime, time);
}

// The first word has a message of its own, while the second gets the general one that quotes the
// response.
INSTANTIATE_TEST_SUITE_P(Words, AdGateMediaStatusTest,
                         ::testing::Values(StatusCase{"invalidAPIKey", "Client Error / Invalid secret key"},
                                           StatusCase{"serverBusy", "Error / Unknown error. TEXT"}),
                         [](const auto& info) { return info.param.code; });

// --- the survey wall's idle word ---

class SurveyAnswerTest : public OfferwallFixture {};

// An empty body leaves fetch at "noone", the same value it has while the request is pending, so
// the panel is what shows that the answer was noticed. The list time stays old because no surveys
// arrived.
TEST_F(SurveyAnswerTest, AnEmptyBodyShowsTheNoOffersPanelAndKeepsTheTime) {
    LaunchUser();
    Open(SurveyWall(), 500);
    EXPECT_EQ(ComponentOf<NETREK>(Page()).fetch, "noone");
    const std::int32_t time = controller->updatedPollfishOfferTime;
    Answer(fake.http.exchanges.size() - 1, "");
    EXPECT_TRUE(PageNode("panelNoOffers").visible);
    EXPECT_EQ(controller->updatedPollfishOfferTime, time);
    EXPECT_EQ(ComponentOf<NETREK>(Page()).fetch, "noone");
}

TEST_F(SurveyAnswerTest, ANetworkFailureLeavesThePageWaiting) {
    LaunchUser();
    Open(SurveyWall(), 500);
    // Ends the exchange without a response, unlike the empty body above: here the no-offers panel
    // must stay hidden and fetch must keep its waiting value.
    fake.http.FailNetwork(fake.http.exchanges.size() - 1, "connection refused");
    Step(5);
    EXPECT_EQ(ComponentOf<NETREK>(Page()).fetch, "noone");
    EXPECT_FALSE(PageNode("panelNoOffers").visible);
    EXPECT_EQ(VisibleSlots(), 0);
}

}  // namespace
}  // namespace offerwall_test
