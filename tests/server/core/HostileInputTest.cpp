/*
 * Sends broken input at two levels and expects an orderly answer each time. The sweep over the
 * intent catalogue builds signed lists and hands them straight to the endpoint, so the hostile
 * value gets past the signature check. The other two tests use an HTTP client, which brings in
 * size limits, routing and path handling. Each test ends with an ordinary request to show that the
 * server still answers.
 */
#include <gtest/gtest.h>

#include <map>

#include "net/QueryText.h"
#include "server/support/ServerFixture.h"

namespace {

// Every intent of the catalogue, each of its arguments in turn replaced by a
// hostile value and the list signed correctly: the answer is always a
// defined word, never a crash or a server error, and the server goes on.
class HostileInputTest : public ServerFixture {
protected:
    // Ordinary values by argument key, so that a request has one hostile argument among sensible
    // ones. A key that is missing here is sent empty by List; add new catalogue arguments to keep
    // their requests plausible.
    std::map<std::string_view, std::string> Plausible(const Account& a) const {
        return {
            {"email", a.email},
            {"password", a.passwordDigest},
            {"userId", a.userId},
            {"token", a.token},
            {"country", "US"},
            {"type", "WoodChest"},
            {"code", "WELCOME100"},
            {"gaid", "00000000-0000-0000-0000-000000000000"},
            {"ip", "127.0.0.1"},
            {"id", "1"},
            {"locale", "Germany_DE"},
            {"giveawayId", "1"},
            {"accessCode", "wrong"},
            {"offerId", "3001"},
            {"firstName", "Ann"},
            {"lastName", "Lee"},
            {"phoneNumber", "MTIzNA=="},
            {"paypalEmail", "ann@example.org"},
            {"bitcoinAddress", "1BoatSLRHtKNngkdXEeobR76b53LETtpyT"},
            {"steamProfileUrl", "aHR0cHM6Ly9leGFtcGxlLm9yZw=="},
            {"steamTradeUrl", "aHR0cHM6Ly9leGFtcGxlLm9yZw=="},
        };
    }

    // The signed list of `spec` with `replaced`'s value swapped for `value`.
    std::vector<std::string> List(const Intents::Spec& spec, const std::map<std::string_view, std::string>& values,
                                  std::string_view replaced, const std::string& value) const {
        // The order matters: a value fixed by the catalogue wins over everything, then the hostile
        // one, then the plausible one, and last an empty text.
        auto valueOf = [&](const Intents::Argument& a) -> std::string {
            if (!a.fixedValue.empty()) return std::string(a.fixedValue);
            if (a.key == replaced) return value;
            auto found = values.find(a.key);
            return found == values.end() ? std::string() : found->second;
        };
        std::vector<std::string> list{"intent=" + std::string(spec.verb)};
        for (const Intents::Argument& a : spec.arguments) list.push_back(std::string(a.key) + "=" + valueOf(a));
        // The secret is calculated over the items already in the list, hostile value included, so
        // it has to come after the arguments. Those in afterSecret are appended later and are not
        // covered by it.
        if (spec.isSigned) list.push_back("secret=" + sv.CalculateSecret(list));
        for (const Intents::Argument& a : spec.afterSecret) list.push_back(std::string(a.key) + "=" + valueOf(a));
        return list;
    }
};

TEST_F(HostileInputTest, EveryArgumentOfEveryIntentSurvivesHostileValues) {
    Account account = Register();
    GiveCoins(account, 1000);
    const auto values = Plausible(account);
    // Among these are a number too large for 64 bits, one that fits a double but no integer, bytes
    // that are not UTF-8, and separators that could upset a parser. The last text is given its
    // length of 8 so that it does not end at the NUL.
    const std::string hostile[] = {
        "",
        "-1",
        "99999999999999999999999",
        "1.5e300",
        "not a number",
        std::string(6000, 'x'),
        "\xff\xfe\xc0\x80",
        "a,b:c",
        "' OR 1=1; DROP TABLE users; --",
        std::string("nul\0byte", 8),
    };
    int sent = 0;
    for (const Intents::Spec& spec : Intents::Catalogue()) {
        // Keys with a fixed value are left out, since List would ignore the hostile value and send
        // the same request again.
        std::vector<std::string_view> keys;
        for (const auto& a : spec.arguments)
            if (a.fixedValue.empty()) keys.push_back(a.key);
        for (const auto& a : spec.afterSecret)
            if (a.fixedValue.empty()) keys.push_back(a.key);
        for (std::string_view key : keys) {
            for (const std::string& value : hostile) {
                std::string query = QueryText::Encode(List(spec, values, key, value));
                Reply reply = server->endpoint().Answer(query, spec.method, "127.0.0.1");
                ++sent;
                EXPECT_NE(reply.code, "serverError") << spec.verb << " " << key << " = " << value.substr(0, 40);
                // A refusal is told by the code word alone; the HTTP status stays 200.
                EXPECT_EQ(reply.status, 200) << spec.verb << " " << key;
                EXPECT_FALSE(reply.code.empty()) << spec.verb << " " << key;
            }
        }
    }
    // Makes sure the loops really ran. With ten hostile values per key, more than 300 requests
    // means at least 31 keys.
    EXPECT_GT(sent, 300);
    // The account is still there and the server still answers over HTTP.
    EXPECT_EQ(UserOf(account).email, account.email);
    // rfind with position 0 matches at the start only, so this asks whether the code begins with
    // "updateChecked".
    EXPECT_EQ(Send(Intents::Id::CheckUpdates, Intents::CheckUpdates(sv, account.userId, account.token))
                  .r.code.rfind("updateChecked", 0),
              0u);
}

TEST_F(HostileInputTest, OversizedAndMalformedRequestsAreRefusedAndTheServerGoesOn) {
    httplib::Client client("127.0.0.1", server->port());
    // The exact status is left open, but there must be an answer: a connection closed without one
    // fails the ASSERT_TRUE.
    auto huge = client.Get("/Authenticate?intent=CheckEmailExists&email=" + std::string(20000, 'a'));
    ASSERT_TRUE(huge);
    EXPECT_GE(huge->status, 400);
    auto body = client.Post("/Authenticate?intent=GetGiveawayListings", std::string(200000, 'b'), "text/plain");
    ASSERT_TRUE(body);
    EXPECT_GE(body->status, 400);
    auto unknown = client.Get("/no/such/path");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    EXPECT_EQ(Send(Intents::Id::GetGiveawayListings, Intents::GetGiveawayListings(sv)).r.code.empty(), false);
}

TEST_F(HostileInputTest, TheFeedsAndPicturesRefuseMalformedRequestsAndTheServerGoesOn) {
    // The placement id is taken from the settings so that the path matches the configured one.
    const std::string paths[] = {
        "/v1/wall/json", "/offers/live/get/" + settings.providers.ayet_placement_id,
        "/api/",         "/v2/device/register/true",
        "/ip",
    };
    // Each is tried on each path. They include a bad escape, JSON that is cut off or has the wrong
    // types, 3000 opening brackets to strain a recursive parser, a repeated key and an encoded
    // NUL.
    const std::string queries[] = {
        "",
        "?",
        "?%zz",
        "?json=%7B",
        "?json=" + QueryText::PercentEncode(R"({"api_key":5,"locale":[1,2],"version":"x"})"),
        "?json=" + QueryText::PercentEncode(std::string(3000, '[')),
        "?appid=1&appid=2",
        "?apiKey=" + std::string(5000, 'k'),
        "?country=%00%ff&pubid=&appid=&secretkey=",
        "?&&&=&==",
    };
    httplib::Client client("127.0.0.1", server->port());
    for (const std::string& path : paths) {
        for (const std::string& query : queries) {
            auto answer = client.Get(path + query);
            ASSERT_TRUE(answer) << path << query.substr(0, 40);
            // Anything below 500 will do, because some paths, such as /ip, may answer normally
            // whatever the query says.
            EXPECT_LT(answer->status, 500) << path << query.substr(0, 40);
        }
    }
    // Names that are empty, climb out of the directory openly or through encoded slashes
    // (a%2F..%2Fb.png decodes to a/../b.png), have another extension or hold a NUL. All must look
    // like a picture that does not exist.
    for (const char* picture :
         {"/img/", "/img/.png", "/img/../backend.db", "/img/a%2F..%2Fb.png", "/img/x.jpeg", "/img/%00.png"}) {
        auto answer = client.Get(picture);
        ASSERT_TRUE(answer) << picture;
        EXPECT_EQ(answer->status, 404) << picture;
    }
    EXPECT_FALSE(Send(Intents::Id::GetGiveawayListings, Intents::GetGiveawayListings(sv)).r.code.empty());
}

}  // namespace
