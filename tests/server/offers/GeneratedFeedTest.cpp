// Feeds of thousands: the made-up offers every provider feed serves after its
// catalogue, read with the client's records.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <set>
#include <tuple>

#include "core/records/ProviderFeeds.h"
#include "net/QueryText.h"
#include "server/offers/GeneratedOffers.h"
#include "server/offers/OfferCatalogue.h"
#include "server/offers/OfferSchema.h"
#include "server/support/ServerFixture.h"

namespace {

// Thirty-two hex digits, sent as the player, advertising or request id depending on the feed. The
// provider test searches the AdGem and Pollfish start addresses for this exact text.
constexpr const char* kUserId = "0123456789abcdef0123456789abcdef";
constexpr const char* kGaid = "38400000-8cf0-11bd-b23e-10b96e40000d";
// Used twice: as the server's own setting and as the count given to GenerateOffers when a test
// works out what to expect. Both must stay the same number, or the expected ids no longer match
// the served ones.
constexpr std::int64_t kCount = 240;

// One offer of any feed, as the client read it.
struct Seen {
    // All texts, so that feeds with number members and feeds with text members compare alike. A
    // member the feed does not supply stays empty: epc for Zelvora, OfferToro and Pollfish, and
    // also title and icon for Pollfish.
    std::string id, title, payout, epc, icon, start;
    std::vector<std::string> countries;  // only where the feed sends them
};

// What a feed answered: the offers and the raw text they were read from.
struct Feed {
    // Stays false when the request fails, the text cannot be parsed or a count beside the list is
    // wrong. An empty offer list alone therefore does not tell a failed read from an empty feed.
    bool read = false;
    // Filled before parsing, so a feed that arrived but could not be read still has its text for
    // the failure message.
    std::string body;
    std::vector<Seen> offers;
};

// Writes the shortest text that reads back as the same double: 0.25 becomes "0.25", where
// std::to_string would give "0.250000".
std::string Text(double value) {
    return fmt::format("{}", value);
}

// Starts a server that adds generated offers to its feeds and turns each provider's reply into the
// common Feed record. Two feeds go through the client's intents with Send, the other four through
// plain GET requests with Ask. The tests then compare these records with what the catalogue and
// GenerateOffers give directly.
class GeneratedFeedTest : public ServerFixture {
protected:
    // Static because it runs while the constructor's arguments are being worked out, before the
    // ServerFixture base exists.
    static ServerSettings WithGenerated(std::int64_t count) {
        ServerSettings s = TestServerSettings();
        s.generated_offers = static_cast<int>(count);
        return s;
    }
    GeneratedFeedTest() : ServerFixture(WithGenerated(kCount)) {}

    // Each argument is one whole "name=value" text. The result is empty when no reply came, so
    // callers test it before they look at the status.
    httplib::Result Ask(const std::string& path, const std::vector<std::string>& arguments) {
        return Get(path + "?" + QueryText::Encode(arguments));
    }

public:
    // The feeds, each read as its page reads it; the offers' countries and the
    // counts beside the lists, which the page skips, are read too where sent.
    Feed Adgatemedia(const std::string& country) {
        Feed feed;
        // The offers are a JSON array held as text inside the answer's data member, so they are
        // parsed in a second step. The body kept for comparison is that inner text, without the
        // record around it.
        Answer answer = Send(Intents::Id::GetAdgatemediaOffers, Intents::GetAdgatemediaOffers(sv, country));
        feed.body = answer.r.data;
        auto offers = json::ReadArray<AdGateMediaFeed::OfferAdgatemedia>(answer.r.data);
        if (!offers) return feed;
        feed.read = true;
        for (const auto& o : *offers)
            feed.offers.push_back({std::string(o.id), std::string(o.anchor), std::string(o.payout), std::string(o.epc),
                                   std::string(o.icon), std::string(o.click_url)});
        return feed;
    }
    // The country is ignored; the parameter is there so that the method fits the member pointer in
    // ProviderCase.
    Feed Zelvora(const std::string&) {
        Feed feed;
        Answer answer = Send(Intents::Id::GetZelvoraOffers, Intents::GetZelvoraOffers());
        // The reply itself is the feed's root record, so the fetched text is parsed and not the
        // data member of an answer record.
        feed.body = answer.fetch;
        auto root = json::ReadObject<ZelvoraFeed::Root>(answer.fetch);
        if (!root) return feed;
        feed.read = true;
        for (const auto& o : root->data)
            feed.offers.push_back({std::to_string(o.id), std::string(o.anchor), std::string(o.payout), "",
                                   std::string(o.icon), std::string(o.click_url)});
        return feed;
    }
    Feed Adgem(const std::string&) {
        Feed feed;
        auto answer = Ask("/v1/wall/json", {std::string("playerid=") + kUserId,
                                            "appid=" + settings.providers.adgem_app_id, "platform=android"});
        if (!answer || answer->status != 200) return feed;
        feed.body = answer->body;
        auto root = json::ReadObject<AdGemFeed::Root>(answer->body);
        // The root's data is a list whose first element holds the offers. The test for an empty
        // list has to come before front(), which is undefined on an empty vector.
        if (!root || root->data.empty()) return feed;
        feed.read = true;
        for (const auto& o : root->data.front().data)
            feed.offers.push_back({o.campaign_id, o.name, o.amount, o.epc, o.icon, o.url});
        return feed;
    }
    Feed Ayet(const std::string&) {
        Feed feed;
        auto answer = Ask("/offers/live/get/" + settings.providers.ayet_placement_id,
                          {"apiKey=" + settings.providers.ayet_api_key, "ip=203.0.113.7", "platform=android",
                           "ip=203.0.113.7", std::string("gaid=") + kUserId});
        if (!answer || answer->status != 200) return feed;
        feed.body = answer->body;
        auto root = json::ReadObject<AyetFeed::Root>(answer->body, json::Members::All);
        // The announced count must equal the length of the list: 245 offers beside a num_offers of
        // 240 leave read false, and the test that asked stops there.
        if (!root || root->num_offers != static_cast<std::int32_t>(root->offers.size())) return feed;
        feed.read = true;
        for (const auto& o : root->offers)
            feed.offers.push_back(
                {std::to_string(o.id), o.name, Text(o.payout_usd), Text(o.epc), o.icon, o.tracking_link, o.countries});
        return feed;
    }
    // The country is always sent, even when empty. "country=" without a value asks for the
    // unfiltered list, which the worldwide test uses as its largest feed.
    Feed OfferToro(const std::string& country) {
        Feed feed;
        const auto& p = settings.providers;
        auto answer = Ask("/api/", {"pubid=" + p.offertoro_pub_id, "appid=" + p.offertoro_app_id,
                                    "secretkey=" + p.offertoro_secret_key, "country=" + country, "platform=mobile"});
        if (!answer || answer->status != 200) return feed;
        feed.body = answer->body;
        auto root = json::ReadObject<OfferToroFeed::Root>(answer->body, json::Members::All);
        // Same rule as for ayeT, but the count and the list sit one level down, inside the
        // response member.
        if (!root || root->response.offers_count != static_cast<std::int32_t>(root->response.offers.size()))
            return feed;
        feed.read = true;
        for (const auto& o : root->response.offers)
            feed.offers.push_back(
                {o.offer_id, o.offer_name, Text(o.payout), "", o.image_url, o.offer_url_easy, o.countries});
        return feed;
    }
    Feed Pollfish(const std::string& country) {
        Feed feed;
        // This feed takes its request as one JSON record in a single query argument. The country
        // travels in locale.
        PollfishFeed::Request request;
        request.api_key = settings.providers.pollfish_api_key;
        request.device_id = kGaid;
        // The server puts this id into the survey links, which is where the provider test looks
        // for it.
        request.request_uuid = kUserId;
        request.locale = country;
        auto answer = Ask("/v2/device/register/true", {"json=" + json::WriteObject(request), "dontencrypt=true"});
        if (!answer || answer->status != 200) return feed;
        feed.body = answer->body;
        auto root = json::ReadObject<PollfishFeed::Root>(answer->body);
        if (!root) return feed;
        feed.read = true;
        // Surveys carry neither title, epc nor icon here, so those stay empty and only id, payout
        // and link are filled.
        for (const auto& s : root->surveys)
            feed.offers.push_back(
                {std::to_string(s.survey_id), "", std::to_string(s.survey_cpa), "", "", s.survey_link});
        return feed;
    }

protected:
    // The catalogue's own offers for that country, in feed order.
    std::vector<std::string> CatalogueIds(const char* provider, const std::string& country) {
        // Reads the same database the server serves from, so the expected ids follow the catalogue
        // without being listed in the test.
        auto offers = offers::OffersOf(Db(), provider, country);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one. On failure the list stays empty and the test carries on.
        EXPECT_TRUE(offers);
        std::vector<std::string> ids;
        if (offers)
            for (const auto& o : *offers) ids.push_back(o.offerId);
        return ids;
    }
};

struct ProviderCase {
    const char* provider;
    const char* country;  // the country the feed is asked for ("" for none)
    // Called on the running test object with ->*. The fetch methods are public because the suite's
    // instantiation below takes their addresses from outside the class.
    Feed (GeneratedFeedTest::*fetch)(const std::string&);
    bool hasCountries;  // the feed lists each offer's countries
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ProviderCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ProviderCase& c, std::ostream* os) {
    *os << c.provider << " (" << c.country << ")";
}

class GeneratedProviderFeedTest : public GeneratedFeedTest, public ::testing::WithParamInterface<ProviderCase> {};

// Each feed answers its catalogue, then every generated offer the country
// may see, in order; the per-request parts of a start address are filled in,
// and the same request gets the same text.
TEST_P(GeneratedProviderFeedTest, TheCatalogueComesFirstThenTheGeneratedOffers) {
    const ProviderCase& c = GetParam();
    Feed feed = (this->*c.fetch)(c.country);
    ASSERT_TRUE(feed.read) << feed.body.substr(0, 400);

    std::vector<std::string> expected = CatalogueIds(c.provider, c.country);
    // Taken before the generated ids are appended, so it is also the index of the first generated
    // offer in the served list.
    std::size_t catalogue = expected.size();
    for (const auto& o : offers::GenerateOffers(c.provider, kCount))
        if (!*c.country || offers::AvailableIn(o, c.country)) expected.push_back(o.offerId);
    // At least one generated offer has to pass the country filter; otherwise the loop over them
    // below would check nothing and still pass.
    ASSERT_GT(expected.size(), catalogue);
    std::vector<std::string> served;
    for (const Seen& s : feed.offers) served.push_back(s.id);
    // Compares the vectors element by element, so a missing offer, an extra one or a changed order
    // all fail.
    EXPECT_EQ(served, expected);
    // The comparison above would not notice an id that the catalogue and the generator both use,
    // since it would stand twice in both lists. The set drops duplicates and shows it by a smaller
    // size.
    EXPECT_EQ(std::set<std::string>(served.begin(), served.end()).size(), served.size());

    for (std::size_t i = catalogue; i < feed.offers.size(); ++i) {
        const Seen& s = feed.offers[i];
        // The server fills in these two feeds' placeholders; the others are the app's.
        if (c.provider == std::string(offers::kAdgem) || c.provider == std::string(offers::kPollfish)) {
            // Any brace left in the address means a placeholder was not replaced.
            EXPECT_EQ(s.start.find('{'), std::string::npos) << s.start;
            EXPECT_NE(s.start.find(kUserId), std::string::npos) << s.start;
        }
        // An empty list means the offer is available everywhere, so only a list with entries has
        // to name the country asked for.
        if (c.hasCountries && *c.country && !s.countries.empty())
            EXPECT_NE(std::find(s.countries.begin(), s.countries.end(), c.country), s.countries.end()) << s.id;
    }
    // A second request with the same arguments must give the same bytes, so nothing in the text
    // may depend on the time or on the number of requests made.
    Feed again = (this->*c.fetch)(c.country);
    EXPECT_EQ(again.body, feed.body);
}

// Cases with an empty country expect all 240 generated offers after the catalogue; the others
// expect only those AvailableIn lets through. A new provider needs a fetch method above and a row
// here.
INSTANTIATE_TEST_SUITE_P(
    Feeds, GeneratedProviderFeedTest,
    ::testing::Values(ProviderCase{offers::kAdgatemedia, "US", &GeneratedFeedTest::Adgatemedia, false},
                      ProviderCase{offers::kAdgatemedia, "BR", &GeneratedFeedTest::Adgatemedia, false},
                      ProviderCase{offers::kZelvora, "", &GeneratedFeedTest::Zelvora, false},
                      ProviderCase{offers::kAdgem, "", &GeneratedFeedTest::Adgem, false},
                      ProviderCase{offers::kAyet, "", &GeneratedFeedTest::Ayet, true},
                      ProviderCase{offers::kOfferToro, "DE", &GeneratedFeedTest::OfferToro, true},
                      ProviderCase{offers::kOfferToro, "", &GeneratedFeedTest::OfferToro, true},
                      ProviderCase{offers::kPollfish, "US", &GeneratedFeedTest::Pollfish, false},
                      ProviderCase{offers::kPollfish, "FR", &GeneratedFeedTest::Pollfish, false}),
    [](const auto& info) {
        // Test names must be unique and may hold only letters, digits and underscores. The country
        // suffix keeps two cases of one provider apart, and the underscore is left out when there
        // is no country.
        return std::string(info.param.provider) + (*info.param.country ? std::string("_") + info.param.country : "");
    });

// A country no generated offer names sees only those that are available
// everywhere, and the case of a code does not matter.
TEST_F(GeneratedFeedTest, AnotherCountrySeesTheWorldwideOffers) {
    Feed all = OfferToro("");
    Feed us = OfferToro("US");
    Feed brazil = OfferToro("BR");
    // Unread feeds have no offers, so the size comparisons below would say nothing about the
    // country filter.
    ASSERT_TRUE(all.read && us.read && brazil.read);
    // Both steps are strict: the US list must hold something Brazil does not get, and the
    // unfiltered list something the US does not get.
    EXPECT_LT(brazil.offers.size(), us.offers.size());
    EXPECT_LT(us.offers.size(), all.offers.size());
    // The loop covers the whole feed, so the catalogue's offers for this country must be worldwide
    // ones too.
    for (const Seen& s : brazil.offers) EXPECT_TRUE(s.countries.empty()) << s.id;
    EXPECT_EQ(Adgatemedia("us").body, Adgatemedia("US").body);
}

// The money members that are texts carry what a careless feed sends; the
// reader keeps them as texts and the page must cope. Numbers stay numbers.
TEST_F(GeneratedFeedTest, TextMoneyMembersCarryTextsThatAreNoNumbers) {
    // Matched against the whole member: "-" counts as an odd text, while "-1" does not.
    const std::set<std::string> noNumbers = {"NaN", "n/a", "1,25", "-"};
    for (Feed feed : {Adgatemedia("US"), Adgem("")}) {
        ASSERT_TRUE(feed.read);
        int oddEpc = 0, oddPayout = 0;
        for (const Seen& s : feed.offers) {
            // contains gives a bool, which adds 0 or 1. Only the presence of such texts is
            // checked, not how many there are.
            oddEpc += noNumbers.contains(s.epc);
            oddPayout += noNumbers.contains(s.payout);
        }
        EXPECT_GT(oddEpc, 0);
        EXPECT_GT(oddPayout, 0);
    }
    // Only the payout is looked at, because the Zelvora method leaves epc empty.
    Feed zelvora = Zelvora("");
    EXPECT_TRUE(std::any_of(zelvora.offers.begin(), zelvora.offers.end(),
                            [&](const Seen& s) { return noNumbers.contains(s.payout); }));
    // Where the member is a number, "NaN" would not be JSON: the text never
    // holds one, and the reader above would have refused it.
    Feed ayet = Ayet("");
    ASSERT_TRUE(ayet.read);
    EXPECT_EQ(ayet.body.find("NaN"), std::string::npos);
    EXPECT_EQ(ayet.body.find("n/a"), std::string::npos);
}

// The own feed's start registration knows the generated offers it handed out.
TEST_F(GeneratedFeedTest, AGeneratedOwnFeedOfferCanBeStarted) {
    Account ann = Register();
    auto generated = offers::GenerateOffers(offers::kZelvora, kCount);
    // Sends one start for the same account and device and gives back only the answer's code, so
    // the three calls below differ in nothing but the offer id.
    auto start = [&](const std::string& offerId) {
        return Send(Intents::Id::ZelvoraConversionAppend,
                    Intents::ZelvoraConversionAppend(sv, ann.userId, kGaid, offerId, ann.token))
            .r.code;
    };
    // The last generated offer is the edge of the range: a server that knew one offer too few
    // would refuse it.
    EXPECT_EQ(start(generated.back().offerId), "successConversionAppend");
    EXPECT_EQ(start(generated.back().offerId), "conversionAppendExists");
    // The number after the last generated id belongs to no offer, so the start must be refused
    // although it looks like a proper id.
    std::string beyond = std::to_string(std::stoll(generated.back().offerId) + 1);
    EXPECT_EQ(start(beyond), "invalidRequest");
}

TEST(GeneratedOffers, TheSameCountMakesTheSameOffersAndMoreKeepThem) {
    // std::tie builds a tuple of references, so nothing is copied and == compares the values
    // member by member. The offers must outlive the tuple, which they do within each expression.
    auto fields = [](const offers::CatalogueOffer& o) {
        return std::tie(o.offerId, o.title, o.requirements, o.icon, o.clickUrl, o.payoutCents, o.epc, o.countries,
                        o.numeric, o.payoutText);
    };
    for (const char* provider : {offers::kAdgatemedia, offers::kZelvora, offers::kAdgem, offers::kAyet,
                                 offers::kOfferToro, offers::kPollfish}) {
        auto few = offers::GenerateOffers(provider, 100);
        auto many = offers::GenerateOffers(provider, 300);
        ASSERT_EQ(few.size(), 100u) << provider;
        ASSERT_EQ(many.size(), 300u) << provider;
        // The first 100 of 300 must equal the 100 made alone. An offer may therefore depend on its
        // provider and position but not on the count, or raising the count would change offers
        // already handed out.
        for (std::size_t i = 0; i < few.size(); ++i)
            EXPECT_TRUE(fields(few[i]) == fields(many[i])) << provider << " offer " << i;
        // Index 250 lies inside a count of 300 but just outside a count of 250, whose last index
        // is 249. The same id must thus be found here and refused below.
        auto found = offers::FindGeneratedOffer(provider, many[250].offerId, 300);
        ASSERT_TRUE(found) << provider;
        EXPECT_TRUE(fields(*found) == fields(many[250])) << provider;
        EXPECT_FALSE(offers::FindGeneratedOffer(provider, many[250].offerId, 250)) << provider;
        // The leading zero leaves the number the same but changes the text. Ids are matched by
        // their exact text, so one offer cannot be named in two ways.
        EXPECT_FALSE(offers::FindGeneratedOffer(provider, "0" + many[0].offerId, 300)) << provider;
    }
    // A provider name the generator does not know gives an empty list, whatever the count.
    EXPECT_TRUE(offers::GenerateOffers("nobody", 10).empty());
}

// What the walls need to show sorting and pictures at scale.
TEST(GeneratedOffers, TiesVariedTitlesAndEveryPictureFormat) {
    // regex_match needs the whole text to fit: a path without a host, a name of 1 to 64 characters
    // and one of four lower-case endings.
    const std::regex picture(R"(/img/[A-Za-z0-9_-]{1,64}\.(png|jpg|webp|gif))");
    for (const char* provider : {offers::kAdgatemedia, offers::kAdgem, offers::kAyet, offers::kOfferToro}) {
        auto generated = offers::GenerateOffers(provider, 2000);
        std::set<std::int64_t> payouts;
        std::set<std::string> epcs, titles, formats;
        int limited = 0;
        for (const auto& o : generated) {
            payouts.insert(o.payoutCents);
            epcs.insert(o.epc);
            titles.insert(o.title);
            // Counts the offers limited to certain countries; an empty list means worldwide.
            limited += !o.countries.empty();
            EXPECT_TRUE(std::regex_match(o.icon, picture)) << o.icon;
            formats.insert(o.icon.substr(o.icon.rfind('.') + 1));
            // An offer whose payout goes out as a JSON number must not also carry a payout text,
            // since a text such as "n/a" cannot stand where a number is written.
            EXPECT_FALSE(o.numeric && !o.payoutText.empty()) << o.offerId;
        }
        // Far fewer payouts and epc values than offers: sorts meet ties.
        EXPECT_LT(payouts.size(), 40u) << provider;
        // With at most 39 different values among 2000 offers, some value is shared by at least 52
        // of them.
        EXPECT_LT(epcs.size(), 40u) << provider;
        EXPECT_GT(titles.size(), 200u) << provider;
        // The pattern above admits four endings, so four different ones mean that each is in use.
        EXPECT_EQ(formats.size(), 4u) << provider;
        // Together with the next check this asks for both kinds, limited and worldwide offers, in
        // every one of these feeds.
        EXPECT_GT(limited, 0) << provider;
        EXPECT_LT(limited, 2000) << provider;
    }
}

}  // namespace
