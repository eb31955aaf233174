/*
 * Checks the rules the endpoint applies before an intent does its work: a valid signature, a
 * well-formed query with the right method, and a token that belongs to the named account. Most
 * requests go through the fixture's Send with lists from the Intents builders; the malformed ones
 * use a bare HTTP client. The last two tests look at what is left behind, in the log and in the
 * database.
 */
#include <gtest/gtest.h>

#include "server/support/ServerFixture.h"

namespace {

class EndpointTest : public ServerFixture {};

TEST_F(EndpointTest, ABadOrMissingSignatureIsRefused) {
    // The secret is the last item of the list, so it can first be replaced by a wrong one and then
    // removed. Both cases must give the same answer.
    auto args = Intents::GetGiveawayListings(sv);
    args.back() = "secret=" + std::string(40, '0');
    EXPECT_EQ(Send(Intents::Id::GetGiveawayListings, args).r.code, "invalidAPIKey");
    args.pop_back();
    EXPECT_EQ(Send(Intents::Id::GetGiveawayListings, args).r.code, "invalidAPIKey");
}

TEST_F(EndpointTest, UnknownIntentMalformedQueryAndWrongMethodAreInvalidRequests) {
    struct Case {
        const char* name;
        std::string target;
        bool post;
    };
    // Two of these carry a wrong secret, yet the expected word is "invalidRequest" and not
    // "invalidAPIKey": intent and method are judged before the signature.
    const Case cases[] = {
        {"unknown intent", "/Authenticate?intent=Nope&secret=x", true},
        {"no intent", "/Authenticate?email=a", true},
        {"empty query", "/Authenticate", true},
        {"bad escape", "/Authenticate?intent=CheckEmailExists&email=%zz", true},
        {"GET of a POST intent", "/Authenticate?intent=GetGiveawayListings&secret=x", false},
    };
    httplib::Client client("127.0.0.1", server->port());
    for (const Case& c : cases) {
        auto result = c.post ? client.Post(c.target, "", "application/x-www-form-urlencoded") : client.Get(c.target);
        // The result is empty when no HTTP answer came at all, so a dropped connection fails here
        // and not at the body.
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->body, R"({"code":"invalidRequest","data":""})") << c.name;
    }
}

TEST_F(EndpointTest, ATokenMustBelongToTheAccountItNames) {
    Account ann = Register();
    Account bob = Register();
    // CheckUpdates names the account and carries its token.
    EXPECT_EQ(Send(Intents::Id::CheckUpdates, Intents::CheckUpdates(sv, ann.userId, bob.token)).r.code, "invalidToken");
    EXPECT_EQ(Send(Intents::Id::CheckUpdates, Intents::CheckUpdates(sv, ann.userId, "")).r.code, "invalidToken");
    EXPECT_EQ(Send(Intents::Id::CheckUpdates, Intents::CheckUpdates(sv, ann.userId, std::string(64, 'a'))).r.code,
              "invalidToken");
}

TEST_F(EndpointTest, TheLogNamesIntentsButNeverQueryValues) {
    // A distinctive address, so that finding it in a log line cannot be chance.
    Account ann = Register("secret-address@example.org");
    Send(Intents::Id::CheckUpdates, Intents::CheckUpdates(sv, ann.userId, ann.token));
    bool sawIntent = false;
    for (const std::string& line : LogLines()) {
        EXPECT_EQ(line.find(ann.token), std::string::npos) << line;
        EXPECT_EQ(line.find(ann.passwordDigest), std::string::npos) << line;
        EXPECT_EQ(line.find("secret-address"), std::string::npos) << line;
        EXPECT_EQ(line.find("secret="), std::string::npos) << line;
        // Guards against an empty log, in which the searches above would find nothing and pass.
        sawIntent = sawIntent || line.find("CreateAccount -> accountCreated") != std::string::npos;
    }
    EXPECT_TRUE(sawIntent);
}

TEST_F(EndpointTest, TokensAndPasswordsAreNotStoredInTheClear) {
    Account ann = Register();
    auto rows = Db().QueryAll("SELECT token_hash FROM sessions");
    ASSERT_TRUE(rows);
    for (const db::Row& row : *rows) EXPECT_NE(row.Text(0), ann.token);
    auto user = Db().QueryOne("SELECT password_hash FROM users");
    ASSERT_TRUE(user && *user);
    // A search, not a comparison, because the digest could also sit in the clear inside a longer
    // stored text.
    EXPECT_EQ((*user)->Text(0).find(ann.passwordDigest), std::string::npos);
    EXPECT_TRUE((*user)->Text(0).starts_with("pbkdf2-sha256$"));
}

}  // namespace
