// The provider feeds this server stands in for, read with the client's
// records, and their refusals.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/records/ProviderFeeds.h"
#include "net/QueryText.h"
#include "server/support/ServerFixture.h"

namespace {

constexpr const char* kUserId = "0123456789abcdef0123456789abcdef";

class ProviderFeedTest : public ServerFixture {
protected:
    using ServerFixture::ServerFixture;

    // The request as the app sends it: every key and value percent-encoded.
    httplib::Result Ask(const std::string& path, const std::vector<std::string>& arguments) {
        return Get(path + "?" + QueryText::Encode(arguments));
    }

    std::vector<std::string> AdgemArguments(const std::string& appId) {
        return {std::string("playerid=") + kUserId, "appid=" + appId, "gaid=38400000-8cf0-11bd-b23e-10b96e40000d",
                "ip=203.0.113.7", "platform=android"};
    }
    std::string AyetPath() { return "/offers/live/get/" + settings.providers.ayet_placement_id; }
    std::vector<std::string> AyetArguments(const std::string& apiKey) {
        return {"apiKey=" + apiKey, "ip=203.0.113.7", "platform=android", "ip=203.0.113.7",
                std::string("gaid=") + kUserId};
    }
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
        ASSERT_TRUE(link.starts_with(BaseUrl() + "/img/")) << link;
        auto picture = Get(link.substr(BaseUrl().size()));
        ASSERT_TRUE(picture) << link;
        EXPECT_EQ(picture->status, 200) << link;
    }
};

TEST_F(ProviderFeedTest, AdgemWallReadsWithTheClientsRecords) {
    auto answer = Ask("/v1/wall/json", AdgemArguments(settings.providers.adgem_app_id));
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << answer->body;
    auto root = json::ReadObject<AdGemFeed::Root>(answer->body);
    ASSERT_TRUE(root) << root.error().message;
    EXPECT_EQ(root->status, "success");
    ASSERT_FALSE(root->data.empty());
    const auto& offers = root->data.front().data;
    ASSERT_GE(offers.size(), 5u);

    bool sawGif = false;
    for (const AdGemFeed::OfferAdgem& o : offers) {
        EXPECT_FALSE(o.campaign_id.empty());
        EXPECT_FALSE(o.name.empty());
        EXPECT_FALSE(o.instructions.empty());
        // The start address is used unchanged, so the player is already in it.
        EXPECT_NE(o.url.find(std::string("playerid=") + kUserId), std::string::npos) << o.url;
        EXPECT_EQ(o.url.find('{'), std::string::npos) << o.url;
        // The amount is whole hundredths, as text even when sent as a number.
        EXPECT_FALSE(o.amount.empty());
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
    EXPECT_EQ(byId("15420").amount, "650");
    EXPECT_EQ(byId("15420").epc, "0.2140");
    EXPECT_EQ(byId("15433").amount, "25");
    EXPECT_EQ(byId("15433").epc, "0.061");
    EXPECT_NE(answer->body.find(R"("amount":25,)"), std::string::npos);
}

TEST_F(ProviderFeedTest, AyetOffersReadWithTheClientsRecords) {
    auto answer = Ask(AyetPath(), AyetArguments(settings.providers.ayet_api_key));
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << answer->body;
    auto root = json::ReadObject<AyetFeed::Root>(answer->body);
    ASSERT_TRUE(root) << root.error().message;
    EXPECT_EQ(root->status, "success");
    ASSERT_GE(root->offers.size(), 5u);
    EXPECT_EQ(root->num_offers, static_cast<std::int32_t>(root->offers.size()));
    int twice = 0;
    for (const AyetFeed::OfferAyet& o : root->offers) {
        EXPECT_GT(o.id, 0);
        EXPECT_FALSE(o.conversion_instructions_short.empty());
        EXPECT_GT(o.payout_usd, 0);
        EXPECT_NE(o.tracking_link.find("{subid}"), std::string::npos) << o.tracking_link;
        std::size_t first = o.tracking_link.find("{subid}");
        if (o.tracking_link.find("{subid}", first + 1) != std::string::npos) ++twice;
    }
    EXPECT_GE(twice, 1);
    EXPECT_DOUBLE_EQ(root->offers.front().payout_usd, 2.75);
    EXPECT_FALSE(root->offers.front().tags.tab.empty());
}

TEST_F(ProviderFeedTest, OfferToroOffersReadWithTheClientsRecordsAndFollowTheCountry) {
    auto us = Ask("/api/", ToroArguments(settings.providers.offertoro_secret_key, "US"));
    ASSERT_TRUE(us);
    ASSERT_EQ(us->status, 200) << us->body;
    auto root = json::ReadObject<OfferToroFeed::Root>(us->body);
    ASSERT_TRUE(root) << root.error().message;
    EXPECT_TRUE(root->error.empty());
    EXPECT_EQ(root->query.country, "US");
    const auto& offers = root->response.offers;
    ASSERT_GE(offers.size(), 5u);
    EXPECT_EQ(root->response.offers_count, static_cast<std::int32_t>(offers.size()));
    for (const OfferToroFeed::OfferToro& o : offers) {
        EXPECT_NE(o.offer_url_easy.find("[USER_ID]"), std::string::npos) << o.offer_url_easy;
        EXPECT_FALSE(o.call_to_action.empty());
        EXPECT_GT(o.payout, 0);
        EXPECT_GT(o.amount, 0);
    }
    auto has = [](const std::vector<OfferToroFeed::OfferToro>& list, const std::string& id) {
        return std::any_of(list.begin(), list.end(),
                           [&](const OfferToroFeed::OfferToro& o) { return o.offer_id == id; });
    };
    EXPECT_TRUE(has(offers, "1207502"));  // US only

    auto de = Ask("/api/", ToroArguments(settings.providers.offertoro_secret_key, "DE"));
    ASSERT_TRUE(de);
    auto deRoot = json::ReadObject<OfferToroFeed::Root>(de->body);
    ASSERT_TRUE(deRoot) << deRoot.error().message;
    EXPECT_FALSE(has(deRoot->response.offers, "1207502"));
    EXPECT_TRUE(has(deRoot->response.offers, "1207702"));
    EXPECT_LT(deRoot->response.offers.size(), offers.size());
    ASSERT_FALSE(offers.front().verticals.empty());
    EXPECT_FALSE(offers.front().verticals.front().vertical_name.empty());
}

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
        EXPECT_NE(s.survey_link.find(std::string("request_uuid=") + kUserId), std::string::npos) << s.survey_link;
    }

    auto de = Ask("/v2/device/register/true", PollfishArguments(settings.providers.pollfish_api_key, "DE"));
    ASSERT_TRUE(de);
    auto deRoot = json::ReadObject<PollfishFeed::Root>(de->body);
    ASSERT_TRUE(deRoot) << deRoot.error().message;
    EXPECT_TRUE(has(*deRoot, 50203));
    EXPECT_FALSE(has(*deRoot, 50171));
}

TEST_F(ProviderFeedTest, PollfishAnswersEmptyWhenThereIsNoSurvey) {
    ASSERT_TRUE(Db().Execute("DELETE FROM offer_catalogue WHERE provider = 'pollfish' AND countries = ''"));
    auto answer = Ask("/v2/device/register/true", PollfishArguments(settings.providers.pollfish_api_key, "FR"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 204);
    EXPECT_TRUE(answer->body.empty());
}

TEST_F(ProviderFeedTest, EveryCataloguePictureIsServedAndEveryIntegerIdIsOne) {
    auto rows = Db().QueryAll("SELECT provider, offer_id, icon FROM offer_catalogue");
    ASSERT_TRUE(rows);
    ASSERT_GE(rows->size(), 40u);
    for (const db::Row& row : *rows) {
        std::string provider = row.Text(0), id = row.Text(1), icon = row.Text(2);
        // The client reads these providers' ids as 32-bit integers.
        if (provider == "zelvora" || provider == "ayet" || provider == "pollfish") {
            EXPECT_TRUE(!id.empty() && id.size() < 10 && std::all_of(id.begin(), id.end(), ::isdigit)) << id;
        }
        if (provider == "pollfish") continue;  // surveys have no picture
        ASSERT_TRUE(icon.starts_with("/img/")) << icon;
        auto picture = Get(icon);
        ASSERT_TRUE(picture) << icon;
        EXPECT_EQ(picture->status, 200) << icon;
    }
}

TEST_F(ProviderFeedTest, WrongCredentialsGetTheProvidersRefusal) {
    const auto& p = settings.providers;
    struct Case {
        std::string what, path;
        std::vector<std::string> arguments;
        int status;
    };
    std::vector<std::string> noAppId = AdgemArguments("");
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
        EXPECT_LT(answer->body.size(), 200u) << c.what;
        EXPECT_EQ(answer->body.find("offer"), std::string::npos) << c.what << ": " << answer->body;
    }
}

// Credentials keep "+" and other reserved characters as sent.
class ProviderFeedCredentialTest : public ProviderFeedTest {
protected:
    static ServerSettings WithReservedCharacters() {
        ServerSettings s = TestServerSettings();
        s.providers.ayet_api_key = "key+with/slash=";
        return s;
    }
    ProviderFeedCredentialTest() : ProviderFeedTest(WithReservedCharacters()) {}
};

TEST_F(ProviderFeedCredentialTest, APlusInACredentialIsAPlus) {
    auto encoded = Ask(AyetPath(), AyetArguments("key+with/slash="));
    ASSERT_TRUE(encoded);
    EXPECT_EQ(encoded->status, 200) << encoded->body;
    // Sent without encoding, "+" still means a plus sign, never a space.
    auto literal = Get(AyetPath() + "?apiKey=key+with/slash%3D&ip=1.2.3.4");
    ASSERT_TRUE(literal);
    EXPECT_EQ(literal->status, 200) << literal->body;
    auto spaced = Get(AyetPath() + "?apiKey=key%20with/slash%3D");
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->status, 401);
}

TEST_F(ProviderFeedTest, FeedLogsNameNoCredential) {
    Ask("/api/", ToroArguments("wrong-secret-value"));
    Ask("/v1/wall/json", AdgemArguments(settings.providers.adgem_app_id));
    for (const std::string& line : LogLines()) {
        EXPECT_EQ(line.find("wrong-secret-value"), std::string::npos) << line;
        EXPECT_EQ(line.find(kUserId), std::string::npos) << line;
    }
}

}  // namespace
