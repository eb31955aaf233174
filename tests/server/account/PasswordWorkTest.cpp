#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "net/QueryText.h"
#include "server/core/PasswordHash.h"
#include "server/core/PasswordWork.h"
#include "server/support/ServerFixture.h"

namespace {

constexpr const char* kAnn = "10.0.0.1";
constexpr const char* kElsewhere = "10.0.0.2";

class LoginLimitTest : public ServerFixture {
protected:
    std::string Login(const Account& a, const std::string& digest, const std::string& address) {
        auto query = QueryText::Encode(Intents::LoginAccount(sv, a.email, digest));
        return server->endpoint().Answer(query, Intents::SpecOf(Intents::Id::LoginAccount).method, address).code;
    }
    std::uint64_t Hashes() { return server->context().passwords.HashesForTesting(); }
    const std::string wrong = std::string(64, 'f');
};

TEST_F(LoginLimitTest, GuessesAtAnAccountStopBeingHashedWhileItsOwnerElsewhereGetsIn) {
    Account ann = Register();
    for (int i = 0; i < settings.login_account_failures; ++i) EXPECT_EQ(Login(ann, wrong, kAnn), "invalidCredentials");
    const std::uint64_t hashed = Hashes();
    // Over the limit: the client's wrong-password word, and no hashing, even
    // for the right password from that address.
    EXPECT_EQ(Login(ann, wrong, kAnn), "invalidCredentials");
    EXPECT_EQ(Login(ann, ann.passwordDigest, kAnn), "invalidCredentials");
    EXPECT_EQ(Hashes(), hashed);
    EXPECT_EQ(Login(ann, ann.passwordDigest, kElsewhere), "loginSuccess");
    EXPECT_EQ(Hashes(), hashed + 1);
}

TEST_F(LoginLimitTest, AnAddressThatFailsAtManyAccountsIsHeldUpForEveryAccount) {
    std::vector<Account> accounts;
    for (int i = 0; i <= settings.login_address_failures; ++i) accounts.push_back(Register());
    for (int i = 0; i < settings.login_address_failures; ++i)
        EXPECT_EQ(Login(accounts[i], wrong, kAnn), "invalidCredentials");
    const std::uint64_t hashed = Hashes();
    EXPECT_EQ(Login(accounts.back(), accounts.back().passwordDigest, kAnn), "invalidCredentials");
    EXPECT_EQ(Hashes(), hashed);
    EXPECT_EQ(Login(accounts.back(), accounts.back().passwordDigest, kElsewhere), "loginSuccess");
}

// One slot, a short wait and an expensive hash: a second password check that
// cannot get the slot in time is a server error, not a queue.
class OneSlotTest : public ServerFixture {
protected:
    OneSlotTest() : ServerFixture(OneSlot()) {}
    static ServerSettings OneSlot() {
        ServerSettings s = TestServerSettings();
        s.password_slots = 1;
        s.password_wait_ms = 20;
        // About a second of one core: far longer than the wait.
        s.password_iterations = 2'000'000;
        return s;
    }
};

TEST_F(OneSlotTest, ARequestThatGetsNoPasswordSlotInTimeIsAServerError) {
    auto answers = AnswerAtOnce(2, 1, Intents::Id::CreateAccount, [&](int t, int) {
        return Intents::CreateAccount(sv, "slot" + std::to_string(t) + "@example.org", std::string(64, 'a'));
    });
    std::vector<std::string> codes;
    for (const Timed& a : answers) codes.push_back(a.code);
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::string>{"accountCreated", "serverError"}));
}

// Over HTTP the refusal comes back only after a pause, so that a flood of
// guesses slows down by itself; the pause is the connection's, not a worker's.
TEST_F(OneSlotTest, ARefusedGuessIsAnsweredOnlyAfterAPause) {
    std::thread hashing([&] {
        auto first =
            SendRaw(Intents::Id::CreateAccount, Intents::CreateAccount(sv, "first@example.org", std::string(64, 'a')));
        EXPECT_TRUE(first && first->body.find("accountCreated") != std::string::npos);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the slot is taken by now
    const auto sent = std::chrono::steady_clock::now();
    auto refused =
        SendRaw(Intents::Id::CreateAccount, Intents::CreateAccount(sv, "second@example.org", std::string(64, 'a')));
    const auto waited = std::chrono::steady_clock::now() - sent;
    hashing.join();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 500);
    EXPECT_NE(refused->body.find("serverError"), std::string::npos);
    EXPECT_GE(waited, PasswordWork::kNoSlotHoldBack);
}

// One slot, a long wait: one request hashes, one waits for the slot and gets
// it, and a third finds the waiting line full and is refused at once instead
// of holding a worker of the HTTP layer for the whole wait.
class OneSlotLongWaitTest : public ServerFixture {
protected:
    OneSlotLongWaitTest() : ServerFixture(Settings()) {}
    static ServerSettings Settings() {
        ServerSettings s = TestServerSettings();
        s.password_slots = 1;
        s.password_wait_ms = 20'000;
        s.password_iterations = 2'000'000;  // about a second of one core
        return s;
    }
};

TEST_F(OneSlotLongWaitTest, AtMostAsManyRequestsWaitAsThereAreSlots) {
    auto answers = AnswerAtOnce(3, 1, Intents::Id::CreateAccount, [&](int t, int) {
        return Intents::CreateAccount(sv, "wait" + std::to_string(t) + "@example.org", std::string(64, 'a'));
    });
    std::vector<std::string> codes;
    for (const Timed& a : answers) codes.push_back(a.code);
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::string>{"accountCreated", "accountCreated", "serverError"}));
}

#ifdef __SANITIZE_ADDRESS__
// The sanitizers slow the check itself, and the refused guesses that the
// flooders send again at once, several times; the hashing is OpenSSL's,
// uninstrumented, so the flood is as heavy as in a release build. Without the
// bounds the checks take seconds (every core hashing, or every worker
// waiting for a slot), far past this.
constexpr double kCheckP99Ms = 150;
#else
constexpr double kCheckP99Ms = 10;
#endif

class PasswordFloodTest : public ServerFixture {
protected:
    PasswordFloodTest() : ServerFixture(Flooded()) {}
    static ServerSettings Flooded() {
        ServerSettings s = TestServerSettings();
        s.password_iterations = 100'000;  // the shipped cost
        // The bound on hashing alone is what is tested here, not the login limits.
        s.login_account_failures = 1'000'000;
        s.login_address_failures = 1'000'000;
        return s;
    }
};

// Wrong passwords from many connections at once cost the other clients
// nothing but the cores the password slots take.
TEST_F(PasswordFloodTest, AFloodOfWrongPasswordsLeavesOtherRequestsFast) {
    if (!TimingRun()) GTEST_SKIP() << kTimingSkip;
    constexpr int kFlooders = 64;
    constexpr int kChecks = 300;
    Account victim = Register();
    Account other = Register();
    const auto flood = Intents::LoginAccount(sv, victim.email, std::string(64, 'f'));
    const std::string floodTarget = "/Authenticate?" + QueryText::Encode(flood);
    std::atomic<bool> stop{false};
    std::atomic<int> floodErrors{0}, floodAnswers{0};
    std::vector<std::thread> flooders;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int f = 0; f < kFlooders; ++f)
        flooders.emplace_back([&] {
            httplib::Client client("127.0.0.1", server->port());
            client.set_read_timeout(20);
            for (int i = 0; i < 1000 && !stop && std::chrono::steady_clock::now() < deadline; ++i) {
                auto answer = client.Post(floodTarget, "", "application/x-www-form-urlencoded");
                ++floodAnswers;
                // A guess that found no password slot in time is a server error.
                if (!answer || (answer->body.find("invalidCredentials") == std::string::npos &&
                                answer->body.find("serverError") == std::string::npos))
                    ++floodErrors;
            }
        });
    // Let the flood fill the password slots first.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    httplib::Client client("127.0.0.1", server->port());
    const std::string checkTarget =
        "/Authenticate?" + QueryText::Encode(Intents::CheckUpdates(sv, other.userId, other.token));
    std::vector<Timed> checks;
    for (int i = 0; i < kChecks && std::chrono::steady_clock::now() < deadline; ++i) {
        auto started = std::chrono::steady_clock::now();
        auto answer = client.Post(checkTarget, "", "application/x-www-form-urlencoded");
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
        checks.push_back({answer ? answer->body.substr(0, 40) : std::string("no answer"), took.count()});
    }
    stop = true;
    for (std::thread& t : flooders) t.join();

    ASSERT_EQ(checks.size(), static_cast<std::size_t>(kChecks));
    for (const Timed& c : checks) ASSERT_NE(c.code.find("updateCheckedNoTransactions"), std::string::npos) << c.code;
    EXPECT_GE(floodAnswers.load(), kFlooders);
    EXPECT_EQ(floodErrors.load(), 0) << "every guess is answered with a word";
    RecordProperty("check_p99_ms", std::to_string(Percentile(checks, 99)));
    EXPECT_LT(Percentile(checks, 99), kCheckP99Ms)
        << "p50 " << Percentile(checks, 50) << " ms, " << server->context().passwords.slots() << " password slots";
}

}  // namespace
