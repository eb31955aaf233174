/*
 * Exercises account creation, the address lookup and login against a test server, with each
 * request going through the fixture's Send. Accounts come from the fixture's Register, which hands
 * back the address, password digest, user id and token the tests reuse, or from a raw
 * CreateAccount request where a refusal is expected. Answers are judged by their code first, and
 * fields of a login answer are then decoded from its text with sv.DecodeVar. Two tests also count
 * the rows of users directly, so a request that is refused but still stores an account is caught.
 */
#include <gtest/gtest.h>

#include <string>

#include "server/core/Economy.h"
#include "server/core/Ledger.h"
#include "server/support/ServerFixture.h"

namespace {

class RegistrationTest : public ServerFixture {
protected:
    Answer Login(const std::string& email, const std::string& digest) {
        return Send(Intents::Id::LoginAccount, Intents::LoginAccount(sv, email, digest));
    }
    Answer Exists(const std::string& email) {
        return Send(Intents::Id::CheckEmailExists, Intents::CheckEmailExists(sv, email));
    }
    // Length and alphabet must both match. Upper-case A to F fails, because the set given to
    // find_first_not_of holds lower-case letters alone.
    bool IsHex(const std::string& text, std::size_t length) {
        return text.size() == length && text.find_first_not_of("0123456789abcdef") == std::string::npos;
    }
};

TEST_F(RegistrationTest, RegisterThenLoginDeliverEveryValueTheClientReads) {
    // Written before the account is made, so the login answer below has to show the stored figures
    // 77, 0 and 650 in place of what the settings hold.
    ASSERT_TRUE(economy::Set(Db(), "coinsPerReferral", 77));
    ASSERT_TRUE(economy::Set(Db(), "enableAdgem", 0));
    ASSERT_TRUE(economy::Set(Db(), "tutorialOfferReward", 650));

    EXPECT_EQ(Exists("ann@example.org").r.code, "eMailNotExists");
    Account ann = Register("ann@example.org");
    EXPECT_TRUE(IsHex(ann.token, 64));
    EXPECT_TRUE(IsHex(ann.userId, 32));
    EXPECT_EQ(Exists("ann@example.org").r.code, "eMailExists");

    // Distinct balance figures, so a value read from the wrong key shows.
    GiveCoins(ann, 250);
    // The result has two layers: whether the transaction went through, and the bool that Debit
    // returned inside it. The assertion below needs both. Afterwards the account holds 250 - 40 =
    // 210 coins, with 250 earned and 40 spent.
    auto debited = Db().InTransaction<bool>([&] {
        return ledger::Debit(Db(), UserOf(ann).row, 40, ledger::Entry{"Gift card", "Store", "", "7"});
    });
    ASSERT_TRUE(debited && *debited);

    Answer login = Login(ann.email, ann.passwordDigest);
    ASSERT_EQ(login.r.code, "loginSuccess") << login.fetch;
    const std::string& text = login.r.data;
    // What the client's DecodeVar gives for each key it reads at login.
    const std::pair<const char*, std::string> expected[] = {
        {"userId", ann.userId},
        {"coins", "210"},
        {"coinsEarned", "250"},
        {"coinsSpent", "40"},
        {"coinValue", std::to_string(settings.economy.coinValue)},
        {"coinBuyValue", std::to_string(settings.economy.coinBuyValue)},
        {"tutorialOfferReward", "650"},
        {"minimumPaypalTreshold", std::to_string(settings.economy.minimumPaypalTreshold)},
        {"enableAdgatemedia", "1"},
        {"enableIronsrc", "1"},
        {"enableAdgem", "0"},
        {"enableAyet", "1"},
        {"enablePollfish", "1"},
        {"enableZelvora", "1"},
        {"coinsPerReferral", "77"},
        {"lastDailyReward", "0"},
        {"finishedTutorialOffer", "0"},
        {"email", "ann@example.org"},
        {"firstName", ""},
        {"phoneNumber", ""},
        {"steamTradeUrl", ""},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(sv.DecodeVar(text, key), value) << key << " in " << text;
    EXPECT_TRUE(text.starts_with("token:"));

    // Each login opens a session of its own; both tokens work.
    std::string token = sv.DecodeVar(text, "token");
    EXPECT_TRUE(IsHex(token, 64));
    EXPECT_NE(token, ann.token);
    for (const std::string& t : {ann.token, token})
        EXPECT_TRUE(Send(Intents::Id::CheckUpdates, Intents::CheckUpdates(sv, ann.userId, t))
                        .r.code.starts_with("updateChecked"));
}

TEST_F(RegistrationTest, WrongPasswordAndUnknownAddressAreTold) {
    Account ann = Register();
    // The wrong password is hashed like a real one, so the request is well formed and fails on its
    // content, with invalidCredentials rather than invalidRequest.
    EXPECT_EQ(Login(ann.email, sv.SHA256("not the password")).r.code, "invalidCredentials");
    EXPECT_EQ(Login("nobody@example.org", ann.passwordDigest).r.code, "invalidAccount");
    // A failed attempt changes nothing: the right password still works.
    EXPECT_EQ(Login(ann.email, ann.passwordDigest).r.code, "loginSuccess");
}

TEST_F(RegistrationTest, AnAddressHasOneAccountWhateverItsCase) {
    Account ann = Register("Ann.Lee@Example.org");
    // The same address in other letter case and with a different password. The answer must be
    // accountExists, so the address alone decides, whatever password comes with it.
    Answer again = Send(Intents::Id::CreateAccount,
                        Intents::CreateAccount(sv, "ann.lee@example.org", sv.SHA256("another password")));
    EXPECT_EQ(again.r.code, "accountExists");
    EXPECT_EQ(Exists("ANN.LEE@EXAMPLE.ORG").r.code, "eMailExists");

    Answer login = Login("ann.lee@EXAMPLE.org", ann.passwordDigest);
    ASSERT_EQ(login.r.code, "loginSuccess");
    EXPECT_EQ(sv.DecodeVar(login.r.data, "userId"), ann.userId);
    // The address is kept as it was typed at registration.
    EXPECT_EQ(sv.DecodeVar(login.r.data, "email"), "Ann.Lee@Example.org");
    auto count = Db().QueryOne("SELECT COUNT(*) FROM users");
    // The outer check says the query ran, the inner one that it gave a row. Both must hold before
    // Int(0) may be read.
    ASSERT_TRUE(count && *count);
    EXPECT_EQ((*count)->Int(0), 1);
}

TEST_F(RegistrationTest, MalformedAddressesAndDigestsAreInvalidRequests) {
    const std::string good = "ann@example.org";
    const std::string digest = sv.SHA256("a password");
    struct Case {
        const char* name;
        std::string email;
        std::string digest;
    };
    // Each case spoils one argument and keeps the other valid. 39 letters plus the 12 characters
    // of "@example.org" make 51. The upper-case digest is still 64 characters long, so only its
    // letter case is wrong, and substr(1) drops one digit to leave 63.
    const Case cases[] = {
        {"4-character address", "a@b.", digest},
        {"51-character address", std::string(39, 'a') + "@example.org", digest},
        {"no at sign", "ann.example.org", digest},
        {"no full stop", "ann@example", digest},
        {"comma in the address", "ann,lee@example.org", digest},
        {"ill-formed UTF-8", "ann\xff@example.org", digest},
        {"empty digest", good, ""},
        {"upper-case digest", good, sv.SHA256("a password").replace(0, 8, "ABCDEF01")},
        {"63-digit digest", good, digest.substr(1)},
        {"a password in clear", good, "a password"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Send(Intents::Id::CreateAccount, Intents::CreateAccount(sv, c.email, c.digest)).r.code,
                  "invalidRequest")
            << c.name;
        EXPECT_EQ(Login(c.email, c.digest).r.code, "invalidRequest") << c.name;
        // CheckEmailExists carries no digest, so a refusal can be expected only where the address
        // is the bad part. Those are the cases that still hold the valid digest.
        if (c.digest == digest) {
            EXPECT_EQ(Exists(c.email).r.code, "invalidRequest") << c.name;
        }
    }
    auto count = Db().QueryOne("SELECT COUNT(*) FROM users");
    ASSERT_TRUE(count && *count);
    EXPECT_EQ((*count)->Int(0), 0);

    // The bounds themselves pass, also with the full stop before the at sign.
    EXPECT_EQ(Exists("a.b@c").r.code, "eMailNotExists");
    // 38 + 12 = 50 characters pass where 51 were refused, just as the 5 characters of a.b@c pass
    // where 4 were refused.
    EXPECT_EQ(Exists(std::string(38, 'a') + "@example.org").r.code, "eMailNotExists");
}

}  // namespace
