// The offer intents: the AdGate Media relay, the own feed and the start of an
// own-feed offer, through the client's runner.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "core/records/AdGateMediaFeed.h"
#include "core/records/ZelvoraFeed.h"
#include "server/core/Ledger.h"
#include "server/support/ServerFixture.h"

namespace {

using AdgateOffer = AdGateMediaFeed::OfferAdgatemedia;
using ZelvoraRoot = ZelvoraFeed::Root;
using Intents::Id;

constexpr const char* kGaid = "38400000-8cf0-11bd-b23e-10b96e40000d";

// The helpers send an intent as the client does, check that it arrived and hand back the parsed
// record. History and Starts read the server's database directly, so a test can compare what was
// answered with what was stored.
class OfferIntentTest : public ServerFixture {
protected:
    std::vector<AdgateOffer> Adgatemedia(const std::string& country) {
        Answer answer = Send(Id::GetAdgatemediaOffers, Intents::GetAdgatemediaOffers(sv, country));
        EXPECT_TRUE(answer.arrived);
        EXPECT_EQ(answer.r.code, "rAdgatemediaOffersReceived") << answer.fetch;
        // The page parses the text of `data`.
        auto offers = json::ReadArray<AdgateOffer>(answer.r.data);
        EXPECT_TRUE(offers) << (offers ? "" : offers.error().message);
        // A failed read gives an empty list after the failure is noted; the caller's check on the
        // size then ends the test.
        return offers ? *offers : std::vector<AdgateOffer>{};
    }

    ZelvoraRoot Zelvora() {
        Answer answer = Send(Id::GetZelvoraOffers, Intents::GetZelvoraOffers());
        EXPECT_TRUE(answer.arrived);
        // Every member: the status word is one the app skips.
        auto root = json::ReadObject<ZelvoraRoot>(answer.fetch, json::Members::All);
        EXPECT_TRUE(root) << (root ? "" : root.error().message);
        return root ? *root : ZelvoraRoot{};
    }

    // Without a handler address the start goes to the server's own endpoint. Passing the offer's
    // handler_url instead shows that the address in the feed really accepts starts.
    Answer Start(const Account& account, const std::string& offerId, const std::string& handlerUrl = "") {
        return Send(Id::ZelvoraConversionAppend,
                    Intents::ZelvoraConversionAppend(sv, account.userId, kGaid, offerId, account.token),
                    handlerUrl.empty() ? EndpointUrl() : handlerUrl);
    }

    std::vector<ledger::Stored> History(const Account& account) {
        auto rows = ledger::ForUser(Db(), UserOf(account).row);
        EXPECT_TRUE(rows);
        return rows ? *rows : std::vector<ledger::Stored>{};
    }

    // Gives -1 when the query fails, a value no real count can have, so a failed query is never
    // taken for zero starts.
    std::int64_t Starts(const Account& account) {
        auto row = Db().QueryOne("SELECT count(*) FROM offer_starts WHERE account = ?1", {UserOf(account).row});
        // Two layers are checked: the query itself may fail, and a query that worked may still
        // have no row.
        EXPECT_TRUE(row && *row);
        return row && *row ? (*row)->Int(0) : -1;
    }
};

bool HasOffer(const std::vector<AdgateOffer>& offers, const std::string& id) {
    return std::any_of(offers.begin(), offers.end(), [&](const AdgateOffer& o) { return o.id == id; });
}

TEST_F(OfferIntentTest, AdgatemediaOffersFollowTheCountry) {
    std::vector<AdgateOffer> us = Adgatemedia("US");
    // Also makes sure the loop over these offers has something to check.
    ASSERT_GE(us.size(), 5u);
    EXPECT_TRUE(HasOffer(us, "48402"));   // US only
    EXPECT_FALSE(HasOffer(us, "49012"));  // German-speaking countries only
    std::vector<AdgateOffer> de = Adgatemedia("DE");
    EXPECT_TRUE(HasOffer(de, "49012"));
    EXPECT_FALSE(HasOffer(de, "48402"));
    // Lower case is the same country.
    EXPECT_EQ(Adgatemedia("us").size(), us.size());

    for (const AdgateOffer& o : us) {
        EXPECT_FALSE(o.anchor.empty());
        // The app appends the user id to the start address as it is.
        EXPECT_TRUE(o.click_url.ends_with("s1=")) << o.click_url;
        EXPECT_NE(o.payout.find('.'), std::string::npos) << o.payout;
        // The icon must be a full address on this server, not a bare path.
        EXPECT_TRUE(o.icon.starts_with(BaseUrl() + "/img/")) << o.icon;
    }
    // The id must be in the US list: find_if gives end() for an unknown one, and that must not be
    // dereferenced.
    auto byId = [&](const std::string& id) {
        return *std::find_if(us.begin(), us.end(), [&](const AdgateOffer& o) { return o.id == id; });
    };
    EXPECT_EQ(byId("48213").payout, "1.85");
    // Sent as JSON numbers; the client keeps their text.
    EXPECT_EQ(byId("48377").payout, "12.4");
    EXPECT_EQ(byId("48377").epc, "0.311");
    EXPECT_TRUE(byId("48402").icon.ends_with(".gif"));
}

TEST_F(OfferIntentTest, AdgatemediaRefusesABadSignatureOrCountry) {
    StringValidator other("otherKey0000000000000000000000000000000");
    // The request is well formed but signed with another key, so the answer has to name the key
    // and not the arguments.
    EXPECT_EQ(Send(Id::GetAdgatemediaOffers, Intents::GetAdgatemediaOffers(other, "US")).r.code, "invalidAPIKey");
    // Empty, too long, and a digit in place of a letter. The last one is two characters but three
    // bytes, as the first letter is not ASCII and takes two bytes in UTF-8.
    for (const char* country : {"", "USA", "U1",
                                "\xC3\x9C"
                                "S"}) {
        Answer answer = Send(Id::GetAdgatemediaOffers, Intents::GetAdgatemediaOffers(sv, country));
        EXPECT_EQ(answer.r.code, "invalidRequest") << country;
    }
}

TEST_F(OfferIntentTest, ZelvoraFeedPointsStartsBackAtThisServer) {
    ZelvoraRoot root = Zelvora();
    EXPECT_EQ(root.code, "rZelvoraOffersReceived");
    ASSERT_GE(root.data.size(), 5u);
    bool sawNumber = false;
    for (const ZelvoraFeed::OfferZelvora& o : root.data) {
        EXPECT_GT(o.id, 0);
        // The app sends the start of an offer to this address, so it must be the very endpoint the
        // test talks to.
        EXPECT_EQ(o.handler_url, EndpointUrl());
        EXPECT_FALSE(o.click_url.empty());
        EXPECT_NE(o.payout.find('.'), std::string::npos) << o.payout;
        EXPECT_TRUE(o.icon.starts_with(BaseUrl() + "/img/")) << o.icon;
        // One known offer whose payout must come through as "1.5", without padding to two
        // decimals.
        if (o.id == 3002) {
            EXPECT_EQ(o.payout, "1.5");
            sawNumber = true;
        }
    }
    // Without this flag the test would pass unnoticed if offer 3002 were gone from the feed.
    EXPECT_TRUE(sawNumber);
}

TEST_F(OfferIntentTest, ConversionIsRecordedOncePerOfferAndUser) {
    Account account = Register();
    ZelvoraRoot root = Zelvora();
    ASSERT_FALSE(root.data.empty());
    const ZelvoraFeed::OfferZelvora& offer = root.data.front();  // Harvest Valley Farm, $2.40
    std::string offerId = std::to_string(offer.id);

    // Sent to the address the feed gave for this offer, as the app would do it.
    EXPECT_EQ(Start(account, offerId, std::string(offer.handler_url)).r.code, "successConversionAppend");
    EXPECT_EQ(Starts(account), 1);
    // A start moves no coins and writes no history: the completion's row
    // is the first the app sees for the offer.
    EXPECT_TRUE(History(account).empty());
    EXPECT_EQ(UserOf(account).coins, 0);

    EXPECT_EQ(Start(account, offerId, std::string(offer.handler_url)).r.code, "conversionAppendExists");
    // The refused second start must leave the count as it was.
    EXPECT_EQ(Starts(account), 1);

    // Another offer, or another user, is a start of its own.
    EXPECT_EQ(Start(account, std::to_string(root.data[1].id)).r.code, "successConversionAppend");
    Account other = Register();
    EXPECT_EQ(Start(other, offerId).r.code, "successConversionAppend");
    // The first offer and the second one make two; the repeated start and the other user's start
    // do not count here.
    EXPECT_EQ(Starts(account), 2);
    EXPECT_EQ(Starts(other), 1);
}

TEST_F(OfferIntentTest, ConversionRefusals) {
    Account account = Register();
    Account other = Register();
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        const char* code;
    };
    // Each case has one wrong argument and is otherwise valid, so the code can only come from that
    // argument. "48213" is a real id of another feed and must not be accepted for this one. "30x1"
    // begins with digits, so a parser that stops at the first bad character would read it as 30.
    const Case cases[] = {
        {"unknown token", Intents::ZelvoraConversionAppend(sv, account.userId, kGaid, "3001", "0123456789abcdef"),
         "invalidToken"},
        {"another account's token", Intents::ZelvoraConversionAppend(sv, account.userId, kGaid, "3001", other.token),
         "invalidToken"},
        {"bad signature",
         Intents::ZelvoraConversionAppend(StringValidator("otherKey0000000000000000000000000000000"), account.userId,
                                          kGaid, "3001", account.token),
         "invalidAPIKey"},
        {"no such offer", Intents::ZelvoraConversionAppend(sv, account.userId, kGaid, "9999", account.token),
         "invalidRequest"},
        {"an AdGate Media offer", Intents::ZelvoraConversionAppend(sv, account.userId, kGaid, "48213", account.token),
         "invalidRequest"},
        {"not an id", Intents::ZelvoraConversionAppend(sv, account.userId, kGaid, "30x1", account.token),
         "invalidRequest"},
        {"oversized advertising id",
         Intents::ZelvoraConversionAppend(sv, account.userId, std::string(300, 'a'), "3001", account.token),
         "invalidRequest"},
    };
    for (const Case& c : cases) {
        Answer answer = Send(Id::ZelvoraConversionAppend, c.arguments);
        EXPECT_EQ(answer.r.code, c.code) << c.what;
    }
    // No refusal may leave a row behind, neither for the account named in the request nor for the
    // one whose token was borrowed.
    EXPECT_EQ(Starts(account), 0);
    EXPECT_EQ(Starts(other), 0);
}

TEST_F(OfferIntentTest, ConcurrentStartsOfOneOfferRecordOne) {
    Account account = Register();
    auto arguments = Intents::ZelvoraConversionAppend(sv, account.userId, kGaid, "3005", account.token);
    // Eight identical requests compete for the same account and offer. If looking for an earlier
    // start and recording the new one were separate steps, two requests could both find nothing
    // and both succeed.
    auto answers = SendAtOnce(Id::ZelvoraConversionAppend, arguments, 8);
    // The map counts the answers by code: 1 success and 7 refusals account for all 8.
    EXPECT_EQ(answers, (std::map<std::string, int>{{"successConversionAppend", 1}, {"conversionAppendExists", 7}}));
    EXPECT_EQ(Starts(account), 1);
}

}  // namespace
