// The provider feeds this server stands in for, read with the client's
// records, and their refusals. The members the client's read skips are read
// here too where the test is of what the server writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "core/records/ProviderFeeds.h"
#include "net/QueryText.h"
#include "server/support/ServerFixture.h"

namespace {

// Plays several parts in the requests: AdGem's playerid, ayeT's gaid and Pollfish's request_uuid.
// The tests look for it again in the links a feed returns and in the server's log lines.
constexpr const char* kUserId = "0123456789abcdef0123456789abcdef";

// Builds each provider's request from the running server's own settings, so a test gets an
// accepted request by passing the configured credential and a refused one by passing another. The
// inherited constructors let a derived fixture start the server with different settings. The
// builders return plain "key=value" strings, and some tests change them by index, so the order of
// the entries matters.
class ProviderFeedTest : public ServerFixture {
protected:
    using ServerFixture::ServerFixture;

    // The request as the app sends it: every key and value percent-encoded.
    httplib::Result Ask(const std::string& path, const std::vector<std::string>& arguments) {
        // Encoding happens here and nowhere earlier, so arguments must be handed over in plain
        // form. Requests that need a particular raw spelling call Get directly instead.
        return Get(path + "?" + QueryText::Encode(arguments));
    }

    // The app id must stay at index 1, because the refusal test erases that entry to send a
    // request without one.
    std::vector<std::string> AdgemArguments(const std::string& appId) {
        return {std::string("playerid=") + kUserId, "appid=" + appId, "gaid=38400000-8cf0-11bd-b23e-10b96e40000d",
                "ip=203.0.113.7", "platform=android"};
    }
    // The placement id is part of the path rather than an argument. A wrong one is therefore an
    // unknown address and gets 404, where a wrong API key gets 401.
    std::string AyetPath() { return "/offers/live/get/" + settings.providers.ayet_placement_id; }
    // The ip is sent twice, at index 1 and index 3. The server accepts the repetition while both
    // values agree; the refusal test changes index 3 and expects 400.
    std::vector<std::string> AyetArguments(const std::string& apiKey) {
        return {"apiKey=" + apiKey, "ip=203.0.113.7", "platform=android", "ip=203.0.113.7",
                std::string("gaid=") + kUserId};
    }
    // The publisher id must stay at index 0, where the refusal test overwrites it. The country
    // decides which offers come back, so tests compare two calls that differ in nothing else.
    std::vector<std::string> ToroArguments(const std::string& secret, const std::string& country = "US") {
        const auto& p = settings.providers;
        return {"pubid=" + p.offertoro_pub_id,
                "appid=" + p.offertoro_app_id,
                "secretkey=" + secret,
                "country=" + country,
                "platform=mobile",
                "device=android",
                "format=json"};
    }
    // Pollfish takes the whole request as one JSON record inside the json argument, so the API key
    // and the locale travel in the record and not as arguments of their own.
    std::vector<std::string> PollfishArguments(const std::string& apiKey, const std::string& locale = "US") {
        PollfishFeed::Request request;
        request.api_key = apiKey;
        request.device_id = "38400000-8cf0-11bd-b23e-10b96e40000d";
        request.request_uuid = kUserId;
        request.ip = "203.0.113.7";
        request.timestamp = "1717000000";
        request.locale = locale;
        return {"json=" + json::WriteObject(request), "dontencrypt=true"};
    }

    // Every picture link a feed hands out is served.
    void ExpectServed(const std::string& link) {
        // The link must begin with this server's own base, which is then cut off because Get takes
        // a path: the base plus "/img/a.png" becomes "/img/a.png". A failed ASSERT leaves this
        // helper but not the calling test, so the caller's loop goes on to the next offer.
        ASSERT_TRUE(link.starts_with(BaseUrl() + "/img/")) << link;
        auto picture = Get(link.substr(BaseUrl().size()));
        ASSERT_TRUE(picture) << link;
        EXPECT_EQ(picture->status, 200) << link;
    }
};

// Reads the wall and checks that each offer is complete as it stands: link filled in, amount in
// whole hundredths, picture served. Then it pins two offers that are written in different JSON
// forms, text and number.
TEST_F(ProviderFeedTest, AdgemWallReadsWithTheClientsRecords) {
    auto answer = Ask("/v1/wall/json", AdgemArguments(settings.providers.adgem_app_id));
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << answer->body;
    // Members::All is needed because status is one of the members the client's read leaves out;
    // without it the check for "success" would see an empty string.
    auto root = json::ReadObject<AdGemFeed::Root>(answer->body, json::Members::All);
    ASSERT_TRUE(root) << root.error().message;
    EXPECT_EQ(root->status, "success");
    ASSERT_FALSE(root->data.empty());
    // The offers sit one level down: the root holds a list of blocks and each block has its own
    // list, of which the first is used. This is a reference into root, so root must outlive it.
    const auto& offers = root->data.front().data;
    ASSERT_GE(offers.size(), 5u);

    // Records that at least one offer has an animated picture, so the feed keeps exercising that
    // case. Those icons are not fetched in this loop; the catalogue test further down fetches them
    // by path.
    bool sawGif = false;
    for (const AdGemFeed::OfferAdgem& o : offers) {
        EXPECT_FALSE(o.campaign_id.empty());
        EXPECT_FALSE(o.name.empty());
        EXPECT_FALSE(o.instructions.empty());
        // The start address is used unchanged, so the player is already in it.
        EXPECT_NE(o.url.find(std::string("playerid=") + kUserId), std::string::npos) << o.url;
        // A brace left in the link would mean a placeholder that was not filled in. ayeT's feed is
        // the opposite case, as its links must still contain "{subid}".
        EXPECT_EQ(o.url.find('{'), std::string::npos) << o.url;
        // The amount is whole hundredths, as text even when sent as a number.
        EXPECT_FALSE(o.amount.empty());
        // all_of is true for an empty string, so the check just above is what catches a missing
        // amount. An amount such as "6.50" fails here on its dot.
        EXPECT_TRUE(std::all_of(o.amount.begin(), o.amount.end(), ::isdigit)) << o.amount;
        if (o.icon.find(".gif") != std::string::npos)
            sawGif = true;
        else
            ExpectServed(o.icon);
    }
    EXPECT_TRUE(sawGif);
    // Dragonforge pays $6.50 as text; Bubble Pop's money comes as JSON numbers.
    auto byId = [&](const std::string& id) {
        return *std::find_if(offers.begin(), offers.end(),
                             [&](const AdGemFeed::OfferAdgem& o) { return o.campaign_id == id; });
    };
    // 6.50 dollars times 100 is 650.
    EXPECT_EQ(byId("15420").amount, "650");
    // The last zero survives because this value is sent as text and never passes through a number.
    EXPECT_EQ(byId("15420").epc, "0.2140");
    EXPECT_EQ(byId("15433").amount, "25");
    EXPECT_EQ(byId("15433").epc, "0.061");
    // The record reads both forms into text, so the raw body has to show that the amount was sent
    // without quotes. The comma in the pattern ends the number, so 250 would not match.
    EXPECT_NE(answer->body.find(R"("amount":25,)"), std::string::npos);
}

// Checks the offers against the count sent beside them, and checks that the links keep their
// placeholder for the reader to fill.
TEST_F(ProviderFeedTest, AyetOffersReadWithTheClientsRecords) {
    auto answer = Ask(AyetPath(), AyetArguments(settings.providers.ayet_api_key));
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << answer->body;
    auto root = json::ReadObject<AyetFeed::Root>(answer->body, json::Members::All);
    ASSERT_TRUE(root) << root.error().message;
    EXPECT_EQ(root->status, "success");
    ASSERT_GE(root->offers.size(), 5u);
    // The count is a 32-bit member while size() is a std::size_t, hence the cast; the two must
    // agree or the feed contradicts itself.
    EXPECT_EQ(root->num_offers, static_cast<std::int32_t>(root->offers.size()));
    // Counts links holding the placeholder more than once. The feed must keep at least one, so
    // that a reader which replaces just the first occurrence can be told apart from one that
    // replaces them all.
    int twice = 0;
    for (const AyetFeed::OfferAyet& o : root->offers) {
        EXPECT_GT(o.id, 0);
        EXPECT_FALSE(o.conversion_instructions_short.empty());
        EXPECT_GT(o.payout_usd, 0);
        EXPECT_NE(o.tracking_link.find("{subid}"), std::string::npos) << o.tracking_link;
        std::size_t first = o.tracking_link.find("{subid}");
        // The second search starts one past the first match. In "x?a={subid}&b={subid}" the first
        // is at 4, the search resumes at 5 and finds the other at 14. Without any match, npos + 1
        // wraps to 0, the search runs again from the start, finds nothing and the link is not
        // counted.
        if (o.tracking_link.find("{subid}", first + 1) != std::string::npos) ++twice;
    }
    EXPECT_GE(twice, 1);
    // Relies on the order in which the server lists its offers: the 2.75 dollar offer has to come
    // first.
    EXPECT_DOUBLE_EQ(root->offers.front().payout_usd, 2.75);
    EXPECT_FALSE(root->offers.front().tags.tab.empty());
}

// Asks twice with the same credentials and changes the country alone, so a difference between the
// two lists can come from nothing else.
TEST_F(ProviderFeedTest, OfferToroOffersReadWithTheClientsRecordsAndFollowTheCountry) {
    auto us = Ask("/api/", ToroArguments(settings.providers.offertoro_secret_key, "US"));
    ASSERT_TRUE(us);
    ASSERT_EQ(us->status, 200) << us->body;
    auto root = json::ReadObject<OfferToroFeed::Root>(us->body, json::Members::All);
    ASSERT_TRUE(root) << root.error().message;
    // The error member is present in the record on success too, and must then be empty.
    EXPECT_TRUE(root->error.empty());
    EXPECT_EQ(root->query.country, "US");
    const auto& offers = root->response.offers;
    ASSERT_GE(offers.size(), 5u);
    EXPECT_EQ(root->response.offers_count, static_cast<std::int32_t>(offers.size()));
    for (const OfferToroFeed::OfferToro& o : offers) {
        // The user's place stays open in this link, unlike AdGem's, which arrives filled in.
        EXPECT_NE(o.offer_url_easy.find("[USER_ID]"), std::string::npos) << o.offer_url_easy;
        EXPECT_FALSE(o.call_to_action.empty());
        EXPECT_GT(o.payout, 0);
        EXPECT_GT(o.amount, 0);
    }
    auto has = [](const std::vector<OfferToroFeed::OfferToro>& list, const std::string& id) {
        // Takes the list as a parameter so that the same search serves the US and the German
        // answer.
        return std::any_of(list.begin(), list.end(),
                           [&](const OfferToroFeed::OfferToro& o) { return o.offer_id == id; });
    };
    EXPECT_TRUE(has(offers, "1207502"));  // US only

    auto de = Ask("/api/", ToroArguments(settings.providers.offertoro_secret_key, "DE"));
    ASSERT_TRUE(de);
    // No member set is passed here, since the offer ids are enough for the checks on this answer.
    auto deRoot = json::ReadObject<OfferToroFeed::Root>(de->body);
    ASSERT_TRUE(deRoot) << deRoot.error().message;
    EXPECT_FALSE(has(deRoot->response.offers, "1207502"));
    // Shows that the German list has offers of its own to give. Without this, an empty answer
    // would satisfy the check above and the size check below.
    EXPECT_TRUE(has(deRoot->response.offers, "1207702"));
    EXPECT_LT(deRoot->response.offers.size(), offers.size());
    // Stops the test before front() is called on an empty list.
    ASSERT_FALSE(offers.front().verticals.empty());
    EXPECT_FALSE(offers.front().verticals.front().vertical_name.empty());
}

// The locale inside the JSON record selects the surveys. The two ids are checked both ways round:
// 50171 must appear for US and not for DE, 50203 for DE and not for US, so neither a fixed list
// nor an unfiltered one can pass.
TEST_F(ProviderFeedTest, PollfishSurveysReadWithTheClientsRecordsAndFollowTheLocale) {
    auto answer = Ask("/v2/device/register/true", PollfishArguments(settings.providers.pollfish_api_key, "US"));
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << answer->body;
    auto root = json::ReadObject<PollfishFeed::Root>(answer->body);
    ASSERT_TRUE(root) << root.error().message;
    ASSERT_GE(root->surveys.size(), 5u);
    auto has = [](const PollfishFeed::Root& r, std::int32_t id) {
        return std::any_of(r.surveys.begin(), r.surveys.end(),
                           [&](const PollfishFeed::Survey& s) { return s.survey_id == id; });
    };
    EXPECT_TRUE(has(*root, 50171));   // US and CA
    EXPECT_FALSE(has(*root, 50203));  // German-speaking countries
    for (const PollfishFeed::Survey& s : root->surveys) {
        EXPECT_GT(s.survey_cpa, 0);
        EXPECT_GT(s.survey_loi, 0);
        // The link is already tied to the user who asked, so the id from the request record must
        // come back in it.
        EXPECT_NE(s.survey_link.find(std::string("request_uuid=") + kUserId), std::string::npos) << s.survey_link;
    }

    auto de = Ask("/v2/device/register/true", PollfishArguments(settings.providers.pollfish_api_key, "DE"));
    ASSERT_TRUE(de);
    auto deRoot = json::ReadObject<PollfishFeed::Root>(de->body);
    ASSERT_TRUE(deRoot) << deRoot.error().message;
    EXPECT_TRUE(has(*deRoot, 50203));
    EXPECT_FALSE(has(*deRoot, 50171));
}

// The written-only members of a feed that hold something in at least one
// offer (or beside the list), by name.
class Filled {
public:
    // Adds a name and never removes one, so a single offer with the member filled is enough. For
    // three offers with the description empty, set and empty again, "description" is in the
    // result.
    void Note(const char* name, bool set) {
        if (set) names_.insert(name);
    }
    // The set keeps names sorted and free of duplicates, so the text does not depend on the order
    // of the notes: "status" noted before "code" gives "code status". Expected lists must
    // therefore be in that order with single spaces. If nothing was noted the result is "".
    std::string Names() const {
        std::string out;
        for (const std::string& n : names_) out += (out.empty() ? "" : " ") + n;
        return out;
    }

private:
    std::set<std::string> names_;
};

// Returns "unread" when the body cannot be parsed or has no block of offers. A plain "" would be
// wrong there, because that is the result expected of the client's read and a failure would pass
// for success.
std::string AdgemWrittenOnly(const std::string& body, json::Members members) {
    auto root = json::ReadObject<AdGemFeed::Root>(body, members);
    if (!root || root->data.empty()) return "unread";
    Filled f;
    // Just the members which the client's read skips are noted. Adding one that the client does
    // read would make its result non-empty and fail the comparison with "".
    f.Note("status", !root->status.empty());
    for (const AdGemFeed::OfferAdgem& o : root->data.front().data) {
        f.Note("store_id", !o.store_id.empty());
        f.Note("tracking_type", !o.tracking_type.empty());
        f.Note("description", !o.description.empty());
        f.Note("short_description", !o.short_description.empty());
        f.Note("category_1", !o.category_1.empty());
        f.Note("category_2", !o.category_2.empty());
        f.Note("render_sticker", o.render_sticker);
        f.Note("offer_sticker_text_1", !o.offer_sticker_text_1.empty());
        f.Note("offer_sticker_color_1", !o.offer_sticker_color_1.empty());
    }
    return f.Names();
}

// Numbers count as filled when they are not 0 and flags when they are true. A member the server
// writes as 0 or false therefore looks the same as one that was skipped, and cannot be in the
// expected list.
std::string AyetWrittenOnly(const std::string& body, json::Members members) {
    auto root = json::ReadObject<AyetFeed::Root>(body, members);
    if (!root) return "unread";
    Filled f;
    f.Note("status", !root->status.empty());
    f.Note("num_offers", root->num_offers != 0);
    for (const AyetFeed::OfferAyet& o : root->offers) {
        f.Note("store_id", !o.store_id.empty());
        f.Note("landing_page", !o.landing_page.empty());
        f.Note("description", !o.description.empty());
        // The tags are an object, so the list inside it decides whether they count as filled.
        f.Note("tags", !o.tags.tab.empty());
        f.Note("icon_large", !o.icon_large.empty());
        f.Note("video_url", !o.video_url.empty());
        f.Note("platform", !o.platform.empty());
        f.Note("platforms", !o.platforms.empty());
        f.Note("devices", !o.devices.empty());
        f.Note("category", !o.category.empty());
        f.Note("conversion_type", !o.conversion_type.empty());
        f.Note("conversion_time", o.conversion_time != 0);
        f.Note("conversion_instructions", !o.conversion_instructions.empty());
        f.Note("conversion_instructions_long", !o.conversion_instructions_long.empty());
        f.Note("countries", !o.countries.empty());
        f.Note("daily_cap", o.daily_cap != 0);
        f.Note("created", !o.created.empty());
        f.Note("start_date", !o.start_date.empty());
        f.Note("end_date", !o.end_date.empty());
        f.Note("offer_owner", o.offer_owner != 0);
        f.Note("score", o.score != 0);
        f.Note("require_reservation", o.require_reservation);
        f.Note("priority", o.priority != 0);
    }
    return f.Names();
}

// The query object is judged by its publisher id, which the request always supplies. The error
// member is noted as well, but a successful answer leaves it empty and so it is missing from the
// expected list.
std::string OfferToroWrittenOnly(const std::string& body, json::Members members) {
    auto root = json::ReadObject<OfferToroFeed::Root>(body, members);
    if (!root) return "unread";
    Filled f;
    f.Note("query", !root->query.pubid.empty());
    f.Note("error", !root->error.empty());
    f.Note("currency_name", !root->response.currency_name.empty());
    f.Note("offers_count", root->response.offers_count != 0);
    for (const OfferToroFeed::OfferToro& o : root->response.offers) {
        f.Note("offer_desc", !o.offer_desc.empty());
        f.Note("offer_url", !o.offer_url.empty());
        f.Note("payout_type", !o.payout_type.empty());
        f.Note("image_url_220x124", !o.image_url_220x124.empty());
        f.Note("countries", !o.countries.empty());
        f.Note("platform", !o.platform.empty());
        f.Note("device", !o.device.empty());
        f.Note("preview_url", !o.preview_url.empty());
        f.Note("package_id", !o.package_id.empty());
        f.Note("verticals", !o.verticals.empty());
    }
    return f.Names();
}

std::string PollfishWrittenOnly(const std::string& body, json::Members members) {
    auto root = json::ReadObject<PollfishFeed::Root>(body, members);
    if (!root) return "unread";
    Filled f;
    // Stands beside the list of surveys, so it is noted once, before the loop.
    f.Note("hasDemographics", root->hasDemographics);
    for (const PollfishFeed::Survey& s : root->surveys) {
        f.Note("survey_class", !s.survey_class.empty());
        f.Note("survey_lang", !s.survey_lang.empty());
        f.Note("reward_name", !s.reward_name.empty());
        f.Note("reward_value", s.reward_value != 0);
        f.Note("remaining_completes", s.remaining_completes != 0);
    }
    return f.Names();
}

// Does the same for the server's own feed, whose body comes from an ordinary client request and
// not from a provider's address.
std::string ZelvoraWrittenOnly(const std::string& body, json::Members members) {
    auto root = json::ReadObject<ZelvoraFeed::Root>(body, members);
    if (!root) return "unread";
    Filled f;
    f.Note("code", !root->code.empty());
    for (const ZelvoraFeed::OfferZelvora& o : root->data) f.Note("country", !o.country.empty());
    return f.Names();
}

// What the server writes of the members the client's read skips: a read of
// every member finds them (all but those the catalogue leaves empty, false or
// 0: ayeT's video_url, end_date and require_reservation, Pollfish's
// hasDemographics), the client's read none.
TEST_F(ProviderFeedTest, WrittenOnlyMembersAreWrittenAndSkippedByTheClientsRead) {
    const auto& p = settings.providers;
    // The function pointer gives the five feeds one shape although their records are unrelated
    // types, so a single loop can check them.
    struct Case {
        const char* what;
        std::string body;
        std::string (*writtenOnly)(const std::string&, json::Members);
        const char* written;
    };
    // Turns a failed request or a status other than 200 into an empty body, which the loop then
    // reports under the feed's name.
    auto body = [&](const std::string& path, const std::vector<std::string>& arguments) {
        auto answer = Ask(path, arguments);
        return answer && answer->status == 200 ? answer->body : std::string();
    };
    // The bodies are fetched while this table is built, before the first check runs. The names in
    // each list are in the sorted order that Filled::Names produces.
    const Case cases[] = {
        {"AdGem", body("/v1/wall/json", AdgemArguments(p.adgem_app_id)), AdgemWrittenOnly,
         "category_1 category_2 description offer_sticker_color_1 offer_sticker_text_1 render_sticker "
         "short_description status store_id tracking_type"},
        {"ayeT-Studios", body(AyetPath(), AyetArguments(p.ayet_api_key)), AyetWrittenOnly,
         "category conversion_instructions conversion_instructions_long conversion_time conversion_type countries "
         "created daily_cap description devices icon_large landing_page num_offers offer_owner platform platforms "
         "priority score start_date status store_id tags"},
        {"OfferToro", body("/api/", ToroArguments(p.offertoro_secret_key)), OfferToroWrittenOnly,
         "countries currency_name device image_url_220x124 offer_desc offer_url offers_count package_id "
         "payout_type platform preview_url query verticals"},
        {"Pollfish", body("/v2/device/register/true", PollfishArguments(p.pollfish_api_key)), PollfishWrittenOnly,
         "remaining_completes reward_name reward_value survey_class survey_lang"},
        {"own feed", Send(Intents::Id::GetZelvoraOffers, Intents::GetZelvoraOffers()).fetch, ZelvoraWrittenOnly,
         "code country"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.body.empty()) << c.what;
        // The same body is read twice, so the member set is the one thing that differs between
        // this line and the next.
        EXPECT_EQ(c.writtenOnly(c.body, json::Members::All), c.written) << c.what;
        EXPECT_EQ(c.writtenOnly(c.body, json::Members::Read), "") << c.what;
    }
}

TEST_F(ProviderFeedTest, PollfishAnswersEmptyWhenThereIsNoSurvey) {
    ASSERT_TRUE(Db().Execute("DELETE FROM offer_catalogue WHERE provider = 'pollfish' AND countries = ''"));
    auto answer = Ask("/v2/device/register/true", PollfishArguments(settings.providers.pollfish_api_key, "FR"));
    ASSERT_TRUE(answer);
    // 204 means that there is no content, so a reader must look at the status before it tries to
    // parse the body as JSON.
    EXPECT_EQ(answer->status, 204);
    EXPECT_TRUE(answer->body.empty());
}

// Goes to the catalogue table rather than the feeds, so it also covers entries which a feed would
// leave out for a given country or locale.
TEST_F(ProviderFeedTest, EveryCataloguePictureIsServedAndEveryIntegerIdIsOne) {
    auto rows = Db().QueryAll("SELECT provider, offer_id, icon FROM offer_catalogue");
    ASSERT_TRUE(rows);
    ASSERT_GE(rows->size(), 40u);
    for (const db::Row& row : *rows) {
        std::string provider = row.Text(0), id = row.Text(1), icon = row.Text(2);
        // The client reads these providers' ids as 32-bit integers.
        if (provider == "zelvora" || provider == "ayet" || provider == "pollfish") {
            // Nine digits reach at most 999999999, below the 32-bit limit of 2147483647. Ten
            // digits could exceed it, so they are refused without looking at the value. The check
            // for an empty id is needed because all_of is true for an empty string.
            EXPECT_TRUE(!id.empty() && id.size() < 10 && std::all_of(id.begin(), id.end(), ::isdigit)) << id;
        }
        // Comes after the id check, so that survey ids are still checked before the row is left.
        if (provider == "pollfish") continue;  // surveys have no picture
        // The catalogue stores a path and not a full link, so it can be passed to Get as it is. In
        // the feeds the same pictures carry the server's base in front.
        ASSERT_TRUE(icon.starts_with("/img/")) << icon;
        auto picture = Get(icon);
        ASSERT_TRUE(picture) << icon;
        EXPECT_EQ(picture->status, 200) << icon;
    }
}

// Each case spoils one thing in an otherwise accepted request, so the expected status belongs to
// that one fault.
TEST_F(ProviderFeedTest, WrongCredentialsGetTheProvidersRefusal) {
    const auto& p = settings.providers;
    struct Case {
        std::string what, path;
        std::vector<std::string> arguments;
        int status;
    };
    std::vector<std::string> noAppId = AdgemArguments("");
    // Removes the argument altogether, which differs from sending "appid=" with nothing after it.
    noAppId.erase(noAppId.begin() + 1);
    std::vector<std::string> secondIpDiffers = AyetArguments(p.ayet_api_key);
    secondIpDiffers[3] = "ip=198.51.100.1";
    std::vector<std::string> wrongPub = ToroArguments(p.offertoro_secret_key);
    wrongPub[0] = "pubid=00000";
    const Case cases[] = {
        {"AdGem, wrong app id", "/v1/wall/json", AdgemArguments("9999"), 403},
        {"AdGem, no app id", "/v1/wall/json", noAppId, 403},
        {"ayeT, wrong api key", AyetPath(), AyetArguments("0123456789abcdef0123456789abcdef"), 401},
        {"ayeT, wrong placement", "/offers/live/get/1234", AyetArguments(p.ayet_api_key), 404},
        {"ayeT, one key with two values", AyetPath(), secondIpDiffers, 400},
        {"OfferToro, wrong secret", "/api/", ToroArguments("wrong"), 401},
        {"OfferToro, wrong publisher", "/api/", wrongPub, 401},
        {"Pollfish, wrong api key", "/v2/device/register/true", PollfishArguments("wrong"), 401},
        {"Pollfish, no request record", "/v2/device/register/true", {"dontencrypt=true"}, 400},
        {"Pollfish, unreadable record", "/v2/device/register/true", {"json={\"api_key\":", "dontencrypt=true"}, 400},
    };
    for (const Case& c : cases) {
        auto answer = Ask(c.path, c.arguments);
        ASSERT_TRUE(answer) << c.what;
        EXPECT_EQ(answer->status, c.status) << c.what;
        EXPECT_FALSE(answer->body.empty()) << c.what;
        // A refusal is a short message. The size limit, together with the search below, shows that
        // no part of the list was sent along with it.
        EXPECT_LT(answer->body.size(), 200u) << c.what;
        // The search covers the whole body, so the wording of a refusal may not contain "offer" in
        // lower case either, not even as part of a provider's name.
        EXPECT_EQ(answer->body.find("offer"), std::string::npos) << c.what << ": " << answer->body;
    }
}

// Credentials keep "+" and other reserved characters as sent.
class ProviderFeedCredentialTest : public ProviderFeedTest {
protected:
    // Must be static, because it is called to make the argument for the base constructor, before
    // the base part of the object exists.
    static ServerSettings WithReservedCharacters() {
        ServerSettings s = TestServerSettings();
        s.providers.ayet_api_key = "key+with/slash=";
        return s;
    }
    ProviderFeedCredentialTest() : ProviderFeedTest(WithReservedCharacters()) {}
};

// Sends the key in three spellings. The percent-encoded one and the one with a bare "+" must both
// be accepted; the one with a space must not.
TEST_F(ProviderFeedCredentialTest, APlusInACredentialIsAPlus) {
    auto encoded = Ask(AyetPath(), AyetArguments("key+with/slash="));
    ASSERT_TRUE(encoded);
    EXPECT_EQ(encoded->status, 200) << encoded->body;
    // Sent without encoding, "+" still means a plus sign, never a space.
    auto literal = Get(AyetPath() + "?apiKey=key+with/slash%3D&ip=1.2.3.4");
    ASSERT_TRUE(literal);
    // This request leaves out platform and gaid and sends ip once, so the key alone decides
    // between 200 and 401 here.
    EXPECT_EQ(literal->status, 200) << literal->body;
    // "%20" is a real space and so makes a different key. The "%3D" is the key's closing "=", the
    // same as in the accepted request, which leaves the space as the only difference within the
    // key.
    auto spaced = Get(AyetPath() + "?apiKey=key%20with/slash%3D");
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->status, 401);
}

// Sends one request that is refused and one that is accepted, since the server may log the two
// differently.
TEST_F(ProviderFeedTest, FeedLogsNameNoCredential) {
    Ask("/api/", ToroArguments("wrong-secret-value"));
    Ask("/v1/wall/json", AdgemArguments(settings.providers.adgem_app_id));
    for (const std::string& line : LogLines()) {
        // Comes from the refused OfferToro request, where the secret is one of the query
        // arguments.
        EXPECT_EQ(line.find("wrong-secret-value"), std::string::npos) << line;
        // Comes from the accepted AdGem request, where the user's id is the playerid.
        EXPECT_EQ(line.find(kUserId), std::string::npos) << line;
    }
}

}  // namespace
