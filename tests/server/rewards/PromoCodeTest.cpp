/*
 * Tests the redeeming of promo codes through the client's request and the adding of codes through
 * the server's own function. An accepted code credits its worth, writes one ledger entry and is
 * then used up for that account, but stays open to others. The tests use a code already in the
 * database as well as codes they add themselves.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "server/core/Ledger.h"
#include "server/rewards/PromoCodes.h"
#include "server/support/ServerFixture.h"

namespace {

class PromoCodeTest : public ServerFixture {
protected:
    // The device id and address are fixed, as no test here depends on them.
    Answer Redeem(const Account& a, const std::string& code) {
        return Send(Intents::Id::UseActualPromoCode,
                    Intents::UseActualPromoCode(sv, code, a.userId, "gaid-1", "198.51.100.4", a.token));
    }
};

TEST_F(PromoCodeTest, ASeededCodePaysEachAccountOnce) {
    Account ann = Register();
    Answer first = Redeem(ann, "WELCOME100");
    EXPECT_EQ(first.r.code, "codeUsedSuccess");
    EXPECT_EQ(first.r.data, "100");
    EXPECT_EQ(UserOf(ann).coins, 100);
    auto history = ledger::ForUser(Db(), UserOf(ann).row);
    ASSERT_TRUE(history);
    ASSERT_EQ(history->size(), 1u);
    EXPECT_EQ(history->front().entry.name, "Promo code WELCOME100");
    EXPECT_EQ(history->front().entry.payout, 100);

    // Codes match without regard to case; the second use is refused.
    EXPECT_EQ(Redeem(ann, "welcome100").r.code, "codeAlreadyUsed");
    EXPECT_EQ(UserOf(ann).coins, 100);

    Account bob = Register();
    EXPECT_EQ(Redeem(bob, "WELCOME100").r.code, "codeUsedSuccess");
    EXPECT_EQ(UserOf(bob).coins, 100);
}

TEST_F(PromoCodeTest, UnknownAndMalformedCodes) {
    Account ann = Register();
    EXPECT_EQ(Redeem(ann, "NOSUCHCODE").r.code, "codeNotExist");
    // One case each for too short, too long, a hyphen, a space and nothing at all. Such codes are
    // refused as malformed, which differs from the answer for a well-formed code that does not
    // exist.
    for (const std::string& code :
         std::vector<std::string>{"ab", std::string(21, 'A'), "WELCOME-100", "WELCOME 100", ""}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Redeem(ann, code).r.code, "invalidRequest");
    }
    EXPECT_EQ(UserOf(ann).coins, 0);
}

TEST_F(PromoCodeTest, AddedCodesAndChangedWorthApplyToLaterRedemptions) {
    ASSERT_TRUE(rewards::AddPromoCode(Db(), "Spring2025", 250));
    Account ann = Register();
    EXPECT_EQ(Redeem(ann, "SPRING2025").r.data, "250");
    // Adding a code again in another case changes its worth from 250 to 300 and creates no second
    // row. Coins already paid stay as they were.
    ASSERT_TRUE(rewards::AddPromoCode(Db(), "spring2025", 300));
    Account bob = Register();
    EXPECT_EQ(Redeem(bob, "Spring2025").r.data, "300");
    EXPECT_EQ(UserOf(ann).coins, 250);
    auto count = Db().QueryOne("SELECT COUNT(*) FROM promo_codes WHERE code = 'spring2025'");
    // The first test is for the query having succeeded, the second for it having found a row.
    ASSERT_TRUE(count && *count);
    EXPECT_EQ((*count)->Int(0), 1);
}

TEST_F(PromoCodeTest, AddingRefusesCodesTheFormCannotSendAndBadWorths) {
    EXPECT_FALSE(rewards::AddPromoCode(Db(), "AB", 10));
    EXPECT_FALSE(rewards::AddPromoCode(Db(), std::string(21, 'A'), 10));
    EXPECT_FALSE(rewards::AddPromoCode(Db(), "SUMMER-1", 10));
    EXPECT_FALSE(rewards::AddPromoCode(Db(), "SUMMER1", -1));
    // One above the largest signed 32-bit value, 2147483647, which the last line accepts together
    // with the longest code of 20 characters.
    EXPECT_FALSE(rewards::AddPromoCode(Db(), "SUMMER1", 2147483648LL));
    EXPECT_TRUE(rewards::AddPromoCode(Db(), std::string(20, 'A'), 2147483647LL));
}

TEST_F(PromoCodeTest, SimultaneousRedemptionsPayOnce) {
    Account ann = Register();
    auto answers = SendAtOnce(Intents::Id::UseActualPromoCode,
                              Intents::UseActualPromoCode(sv, "WELCOME100", ann.userId, "g", "i", ann.token), 5);
    // Five copies of one redemption must give one payment and four refusals; the balance of 100
    // confirms it.
    EXPECT_EQ(answers, (std::map<std::string, int>{{"codeUsedSuccess", 1}, {"codeAlreadyUsed", 4}}));
    EXPECT_EQ(UserOf(ann).coins, 100);
}

// A valid token is not enough: it has to belong to the account named in the request.
TEST_F(PromoCodeTest, TheTokenMustBeTheAccounts) {
    Account ann = Register();
    Account bob = Register();
    Answer answer = Send(Intents::Id::UseActualPromoCode,
                         Intents::UseActualPromoCode(sv, "WELCOME100", ann.userId, "g", "i", bob.token));
    EXPECT_EQ(answer.r.code, "invalidToken");
    EXPECT_EQ(UserOf(ann).coins, 0);
}

}  // namespace
