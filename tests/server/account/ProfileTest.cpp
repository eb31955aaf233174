/*
 * Sends profile edits and account deletions to the test server and checks both the answer word and
 * what is stored afterwards. The tests register new accounts, then read the outcome back through a
 * login answer, an update check or the database itself. State needed for a later comparison is
 * read beforehand: the user record before the refused edits, and the account's row number before
 * the deletion.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/support/ServerFixture.h"

namespace {

class ProfileTest : public ServerFixture {
protected:
    // Logs in again and returns the answer's data, so the details are read the way a client gets
    // them. A failed login is recorded without stopping, since a function that returns a value
    // cannot use ASSERT.
    std::string LoginText(const Account& a) {
        Answer login = Send(Intents::Id::LoginAccount, Intents::LoginAccount(sv, a.email, a.passwordDigest));
        EXPECT_EQ(login.r.code, "loginSuccess");
        return login.r.data;
    }
};

TEST_F(ProfileTest, EachEditorStoresItsDetailsAndLoginHandsThemBack) {
    Account ann = Register();
    // A phone number may hold "," and spaces: it travels in Base64.
    const std::string phone = sv.Base64Encode("+385 (1) 234-567, 8");
    // The link holds a comma on purpose, like the phone number; Base64 keeps it from being read as
    // a separator.
    const std::string profileUrl = sv.Base64Encode("https://steamcommunity.com/id/ana_k?x=1,2");
    const std::string tradeUrl = sv.Base64Encode("");
    struct Step {
        Intents::Id id;
        std::vector<std::string> arguments;
        const char* word;
    };
    // The four requests carry the same token and differ in their success word, so an answer from
    // the wrong editor would be noticed.
    const Step steps[] = {
        {Intents::Id::UpdateProfilePersonal, Intents::UpdateProfilePersonal(sv, ann.token, "Ana", "Kovač", phone),
         "updatedPersonalInfo"},
        {Intents::Id::UpdateProfilePaypal, Intents::UpdateProfilePaypal(sv, ann.token, "ana.pay@example.org"),
         "updatedPaypalInfo"},
        {Intents::Id::UpdateProfileBitcoin,
         Intents::UpdateProfileBitcoin(sv, ann.token, "bc1qxy2kgdygjrsqtzq2n0yrf2493p83kkfjhx0wlh"),
         "updatedBitcoinInfo"},
        {Intents::Id::UpdateProfileSteam, Intents::UpdateProfileSteam(sv, ann.token, profileUrl, tradeUrl),
         "updatedSteamInfo"},
    };
    for (const Step& step : steps) EXPECT_EQ(Send(step.id, step.arguments).r.code, step.word);

    // Each editor changed only its own fields: all of them are there.
    const std::string text = LoginText(ann);
    // The phone number and the Steam link are expected in the Base64 form in which they were sent,
    // not decoded. The e-mail address and the coins belong to none of the editors and must be as
    // they were after registration.
    const std::pair<const char*, std::string> expected[] = {
        {"firstName", "Ana"},
        {"lastName", "Kovač"},
        {"phoneNumber", phone},
        {"paypalEmail", "ana.pay@example.org"},
        {"bitcoinAddress", "bc1qxy2kgdygjrsqtzq2n0yrf2493p83kkfjhx0wlh"},
        {"steamProfileUrl", profileUrl},
        {"steamTradeUrl", ""},
        {"email", ann.email},
        {"coins", "0"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(sv.DecodeVar(text, key), value) << key << " in " << text;
}

TEST_F(ProfileTest, ADetailOutsideTheEditorsRulesIsRefusedAndNothingChanges) {
    Account ann = Register();
    const std::string phone = sv.Base64Encode("555 0100");
    // Fatal, because the test needs real values in place first: if these details were still empty,
    // finding them unchanged later would prove little.
    ASSERT_EQ(
        Send(Intents::Id::UpdateProfilePersonal, Intents::UpdateProfilePersonal(sv, ann.token, "Ana", "Lee", phone))
            .r.code,
        "updatedPersonalInfo");
    ASSERT_EQ(
        Send(Intents::Id::UpdateProfilePaypal, Intents::UpdateProfilePaypal(sv, ann.token, "ana@example.org")).r.code,
        "updatedPaypalInfo");
    const accounts::User before = UserOf(ann);

    // These helpers pair a request's id with its arguments, so that a case spells out just the
    // details it varies.
    auto personal = [&](std::string first, std::string last, std::string phoneNumber) {
        return std::pair{Intents::Id::UpdateProfilePersonal,
                         Intents::UpdateProfilePersonal(sv, ann.token, first, last, phoneNumber)};
    };
    auto paypal = [&](std::string address) {
        return std::pair{Intents::Id::UpdateProfilePaypal, Intents::UpdateProfilePaypal(sv, ann.token, address)};
    };
    auto bitcoin = [&](std::string address) {
        return std::pair{Intents::Id::UpdateProfileBitcoin, Intents::UpdateProfileBitcoin(sv, ann.token, address)};
    };
    auto steam = [&](std::string profile, std::string trade) {
        return std::pair{Intents::Id::UpdateProfileSteam, Intents::UpdateProfileSteam(sv, ann.token, profile, trade)};
    };
    // Works on its own copy and drops the last argument: the phone number of a personal request,
    // or the trade link of a Steam request. This tests a request that is too short, as opposed to
    // one with an empty value.
    auto withoutLast = [](std::pair<Intents::Id, std::vector<std::string>> request) {
        request.second.pop_back();
        return request;
    };
    struct Case {
        const char* name;
        std::pair<Intents::Id, std::vector<std::string>> request;
    };
    // The cases start from acceptable details and spoil one of them, so that a refusal points to
    // one rule. The overlong phone number and Steam link are properly encoded and thus fail on
    // length, not on encoding; the comma is put into the same Bitcoin address that the first test
    // stores successfully.
    const Case cases[] = {
        {"comma in a name", personal("Ana,Maria", "Lee", phone)},
        {"one-letter name", personal("A", "Lee", phone)},
        {"31-letter name", personal(std::string(31, 'a'), "Lee", phone)},
        {"empty last name", personal("Ana", "", phone)},
        {"phone not Base64", personal("Ana", "Lee", "555 0100")},
        {"phone of 31 characters", personal("Ana", "Lee", sv.Base64Encode(std::string(31, '1')))},
        {"phone number missing", withoutLast(personal("Ana", "Lee", phone))},
        {"PayPal address of 4 characters", paypal("a@b.")},
        {"PayPal address without a full stop", paypal("ana@example")},
        {"comma in the PayPal address", paypal("ana,b@example.org")},
        {"Bitcoin address of 19 characters", bitcoin(std::string(19, 'b'))},
        {"comma in the Bitcoin address", bitcoin("bc1qxy2kgdygjrsqtzq2,n0yrf2493p83kkfjhx0wlh")},
        {"Steam link not Base64", steam("https://steamcommunity.com/id/x", sv.Base64Encode(""))},
        {"Steam link too long", steam(sv.Base64Encode(std::string(2049, 'x')), sv.Base64Encode(""))},
        {"trade link missing", withoutLast(steam(sv.Base64Encode("a"), sv.Base64Encode("b")))},
    };
    // One word covers all these refusals, so the case name in the message is what tells them
    // apart.
    for (const Case& c : cases) EXPECT_EQ(Send(c.request.first, c.request.second).r.code, "invalidRequest") << c.name;

    const accounts::User after = UserOf(ann);
    // The name, phone number and PayPal address had values before and must keep them. The Bitcoin
    // address and the Steam link were not set in this test, so they must still be empty.
    EXPECT_EQ(after.firstName, before.firstName);
    EXPECT_EQ(after.lastName, before.lastName);
    EXPECT_EQ(after.phoneNumber, before.phoneNumber);
    EXPECT_EQ(after.paypalEmail, before.paypalEmail);
    EXPECT_EQ(after.bitcoinAddress, "");
    EXPECT_EQ(after.steamProfileUrl, "");
}

// The PayPal request names no user; the token alone decides whose record changes. With two
// accounts, an update that reached the wrong row or both rows would show.
TEST_F(ProfileTest, AnUpdateChangesOnlyTheAccountOfItsToken) {
    Account ann = Register();
    Account bob = Register();
    EXPECT_EQ(
        Send(Intents::Id::UpdateProfilePaypal, Intents::UpdateProfilePaypal(sv, bob.token, "bob@example.org")).r.code,
        "updatedPaypalInfo");
    EXPECT_EQ(UserOf(ann).paypalEmail, "");
    EXPECT_EQ(UserOf(bob).paypalEmail, "bob@example.org");
    EXPECT_EQ(Send(Intents::Id::UpdateProfilePaypal, Intents::UpdateProfilePaypal(sv, "no-such-token", "x@example.org"))
                  .r.code,
              "invalidToken");
}

TEST_F(ProfileTest, DeletionNeedsThePasswordAndRemovesEverything) {
    Account ann = Register();
    Account bob = Register();
    // Gives the account a transaction, so that finding none after the deletion means something.
    GiveCoins(ann, 100);
    // Read now, because the queries below need the row number after the user can no longer be
    // looked up.
    const std::int64_t annRow = UserOf(ann).row;

    // Deletion goes by user id and password digest; no session token is passed.
    auto erase = [&](const std::string& userId, const std::string& digest) {
        return Send(Intents::Id::DeleteAccount, Intents::DeleteAccount(sv, userId, digest)).r.code;
    };
    EXPECT_EQ(erase(ann.userId, sv.SHA256("wrong password")), "incorrectPassword");
    // A digest that is right for another account must not open this one.
    EXPECT_EQ(erase(ann.userId, bob.passwordDigest), "incorrectPassword");
    // The refused attempts must leave the session and the transactions in place, which this answer
    // shows.
    EXPECT_EQ(Send(Intents::Id::CheckUpdates, Intents::CheckUpdates(sv, ann.userId, ann.token)).r.code,
              "updateCheckedTransactions");
    // A malformed digest and, on the next line, an unknown user id are invalid requests, a
    // different answer from a wrong password.
    EXPECT_EQ(erase(ann.userId, "not a digest"), "invalidRequest");
    EXPECT_EQ(erase(std::string(32, '0'), ann.passwordDigest), "invalidRequest");

    EXPECT_EQ(erase(ann.userId, ann.passwordDigest), "successDelete");
    // The result has two layers: the outer one says whether the query worked, the inner one
    // whether a user was found. The outer must be checked first, so that a database error does not
    // pass for a deleted account.
    auto gone = accounts::FindByUserId(Db(), ann.userId);
    ASSERT_TRUE(gone);
    EXPECT_FALSE(*gone);
    for (const char* sql :
         {"SELECT COUNT(*) FROM sessions WHERE account = ?1", "SELECT COUNT(*) FROM transactions WHERE account = ?1"}) {
        // COUNT gives one row even when nothing matches, so an absent row here would be a failure
        // and not a zero.
        auto count = Db().QueryOne(sql, {annRow});
        ASSERT_TRUE(count && *count);
        EXPECT_EQ((*count)->Int(0), 0) << sql;
    }
    // The token was valid before the deletion and must have gone with the session.
    EXPECT_EQ(Send(Intents::Id::CheckUpdates, Intents::CheckUpdates(sv, ann.userId, ann.token)).r.code, "invalidToken");
    EXPECT_EQ(Send(Intents::Id::CheckEmailExists, Intents::CheckEmailExists(sv, ann.email)).r.code, "eMailNotExists");
    // Repeating the deletion gets the same answer as an unknown user id, even with the right
    // password.
    EXPECT_EQ(erase(ann.userId, ann.passwordDigest), "invalidRequest");
    // The address is free again, and the other account is untouched.
    Register(ann.email);
    // The other account's token still works, and it has no transactions, since the coins went to
    // the first account.
    EXPECT_EQ(Send(Intents::Id::CheckUpdates, Intents::CheckUpdates(sv, bob.userId, bob.token)).r.code,
              "updateCheckedNoTransactions");
}

}  // namespace
