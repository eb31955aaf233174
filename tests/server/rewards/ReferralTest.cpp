/*
 * Tests referral codes from both sides: an account creates a code and becomes a partner, and
 * another account applies it. Applying pays both accounts, writes a ledger entry for each, records
 * the use with its device values and raises the figures on the partner's dashboard. An account can
 * create one code and apply one code in its life. The tests therefore create the code first, apply
 * it next, and then compare balances, ledger and dashboard.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/records/ReferralDashboardBannerData.h"
#include "server/core/Economy.h"
#include "server/core/Ledger.h"
#include "server/support/ServerFixture.h"

namespace {

using ReferralRoot = ReferralDashboardBannerData::Root;

// These two values go out with each use and are read back from the database in the test of what is
// kept.
constexpr const char* kGaid = "38400000-8cf0-11bd-b23e-10b96e40000d";
constexpr const char* kIp = "203.0.113.7";

class ReferralTest : public ServerFixture {
protected:
    Answer Create(const Account& a, const std::string& code) {
        return Send(Intents::Id::CreateReferralCode, Intents::CreateReferralCode(sv, a.userId, code, a.token));
    }
    // The device id can be replaced so that a test can send a malformed one with an otherwise good
    // request.
    Answer Apply(const Account& a, const std::string& code, const std::string& gaid = kGaid) {
        return Send(Intents::Id::UsePromoCode, Intents::UsePromoCode(sv, a.token, a.userId, code, gaid, kIp));
    }
    // The dashboard parses the raw body.
    ReferralRoot Dashboard(const Account& a) {
        Answer answer = Send(Intents::Id::ReferralDashboard, Intents::ReferralDashboard(sv, a.token, a.userId));
        auto root = json::ReadObject<ReferralRoot>(answer.fetch);
        EXPECT_TRUE(root) << answer.fetch;
        return root ? *root : ReferralRoot{};
    }
    // Returns an empty list if the read fails, so a caller's check of the size fails too.
    std::vector<ledger::Stored> History(const Account& a) {
        auto history = ledger::ForUser(Db(), UserOf(a).row);
        EXPECT_TRUE(history);
        return history ? *history : std::vector<ledger::Stored>{};
    }
};

TEST_F(ReferralTest, CreatingACodeMakesAPartnerWithAnEmptyDashboard) {
    Account ann = Register();
    EXPECT_EQ(UserOf(ann).isReferralPartner, 0);
    EXPECT_EQ(Create(ann, "Ann2024").r.code, "codeCreationSuccess");
    EXPECT_EQ(UserOf(ann).isReferralPartner, 1);
    ReferralRoot root = Dashboard(ann);
    // The code is shown as the partner typed it, although matching ignores case.
    EXPECT_EQ(root.data.referralCode, "Ann2024");
    EXPECT_EQ(root.data.referralUses, 0);
    EXPECT_EQ(root.data.referralEarnings, 0);

    // One code per account, checked before whether the new code is free.
    EXPECT_EQ(Create(ann, "AnnAgain").r.code, "alreadyReferralPartner");
    EXPECT_EQ(Create(ann, "Ann2024").r.code, "alreadyReferralPartner");
    EXPECT_EQ(Dashboard(ann).data.referralCode, "Ann2024");
}

TEST_F(ReferralTest, ACodeBelongsToOnePartnerWhateverItsCase) {
    Account ann = Register();
    Account bob = Register();
    ASSERT_EQ(Create(ann, "Ann2024").r.code, "codeCreationSuccess");
    EXPECT_EQ(Create(bob, "Ann2024").r.code, "codeAlreadyExists");
    EXPECT_EQ(Create(bob, "ANN2024").r.code, "codeAlreadyExists");
    // The refused attempts must not have made bob a partner, or the next request would be answered
    // "alreadyReferralPartner".
    EXPECT_EQ(UserOf(bob).isReferralPartner, 0);
    EXPECT_EQ(Create(bob, "Bob2024").r.code, "codeCreationSuccess");
}

TEST_F(ReferralTest, CodesOutsideTheFormsRuleAreRefused) {
    Account ann = Register();
    // Holds codes of 2 and 16 characters, just outside the bounds, and some of allowed length with
    // a forbidden character. The one ending in \xc3\xa9 is an accented letter in UTF-8, so letters
    // beyond ASCII are refused too.
    for (const std::string code : {"ab", "abcdefghijklmnop", "ann-24", "ann 24", "Ann\xc3\xa9", "", "ann,24"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Create(ann, code).r.code, "invalidRequest");
    }
    EXPECT_EQ(UserOf(ann).isReferralPartner, 0);
    // The bounds themselves are codes.
    EXPECT_EQ(Create(ann, "abc").r.code, "codeCreationSuccess");
    Account bob = Register();
    // This code has 15 characters and the one above has 3. A second account is needed because ann
    // already has her code.
    EXPECT_EQ(Create(bob, "abcdefghijklmn5").r.code, "codeCreationSuccess");
}

// A non-partner gets a different code word but a record of the same shape, so the page can read it
// without a special case.
TEST_F(ReferralTest, ANonPartnersDashboardIsEmptyButReadable) {
    Account ann = Register();
    ReferralRoot root = Dashboard(ann);
    EXPECT_EQ(root.code, "notReferralPartner");
    EXPECT_EQ(root.data.referralCode, "");
    EXPECT_EQ(root.data.referralUses, 0);
}

TEST_F(ReferralTest, ApplyingACodePaysBothSidesOnce) {
    // Sets round values so that the expected sums do not depend on the configured economy.
    ASSERT_TRUE(economy::Set(Db(), "coinsPerReferral", 125));
    ASSERT_TRUE(economy::Set(Db(), "coinBuyValue", 800));
    Account ann = Register();
    Account bob = Register();
    Account cat = Register();
    ASSERT_EQ(Create(ann, "AnnCode").r.code, "codeCreationSuccess");
    ASSERT_EQ(Create(cat, "CatCode").r.code, "codeCreationSuccess");

    // 125 hundredths of a dollar at 800 coins per dollar.
    Answer applied = Apply(bob, "anncode");
    EXPECT_EQ(applied.r.code, "codeUsedSuccess");
    // 125 × 800 / 100 = 1000, sent as text. Both accounts receive the full amount; it is not
    // shared between them.
    EXPECT_EQ(applied.r.data, "1000");
    EXPECT_EQ(UserOf(bob).coins, 1000);
    EXPECT_EQ(UserOf(ann).coins, 1000);
    ASSERT_EQ(History(bob).size(), 1u);
    ASSERT_EQ(History(ann).size(), 1u);
    EXPECT_EQ(History(ann)[0].entry.payout, 1000);

    // Once per account, with this code or any other.
    EXPECT_EQ(Apply(bob, "AnnCode").r.code, "codeAlreadyUsed");
    EXPECT_EQ(Apply(bob, "CatCode").r.code, "codeAlreadyUsed");
    EXPECT_EQ(UserOf(bob).coins, 1000);
    EXPECT_EQ(UserOf(ann).coins, 1000);
    EXPECT_EQ(UserOf(cat).coins, 0);

    ReferralRoot root = Dashboard(ann);
    EXPECT_EQ(root.data.referralUses, 1);
    // Earnings are kept in hundredths of a dollar and not in coins: one use gives 125 here while
    // the balance shows 1000, and two uses give 250 and 2000.
    EXPECT_EQ(root.data.referralEarnings, 125);

    // A partner may apply someone else's code; the earnings add up.
    EXPECT_EQ(Apply(cat, "AnnCode").r.code, "codeUsedSuccess");
    root = Dashboard(ann);
    EXPECT_EQ(root.data.referralUses, 2);
    EXPECT_EQ(root.data.referralEarnings, 250);
    EXPECT_EQ(UserOf(ann).coins, 2000);
    EXPECT_EQ(Dashboard(cat).data.referralUses, 0);
}

TEST_F(ReferralTest, TheDefaultEconomyPaysHalfADollarsWorth) {
    Account ann = Register();
    Account bob = Register();
    ASSERT_EQ(Create(ann, "AnnCode").r.code, "codeCreationSuccess");
    Answer applied = Apply(bob, "AnnCode");
    const EconomySettings& e = settings.economy;
    // Multiplying before dividing matters with whole numbers: 125 × 800 / 100 is 1000, whereas 125
    // / 100 first would drop to 1 and give 800.
    EXPECT_EQ(applied.r.data, std::to_string(e.coinsPerReferral * e.coinBuyValue / 100));
}

TEST_F(ReferralTest, OwnAndUnknownCodesPayNothingAndLeaveTheUseOpen) {
    Account ann = Register();
    Account bob = Register();
    ASSERT_EQ(Create(ann, "AnnCode").r.code, "codeCreationSuccess");
    ASSERT_EQ(Create(bob, "BobCode").r.code, "codeCreationSuccess");
    // A partner's own code gets the same answer as one that does not exist.
    EXPECT_EQ(Apply(ann, "AnnCode").r.code, "codeNotExist");
    EXPECT_EQ(Apply(ann, "NoSuchCode").r.code, "codeNotExist");
    EXPECT_EQ(UserOf(ann).coins, 0);
    EXPECT_EQ(Dashboard(ann).data.referralUses, 0);
    // The two refused attempts did not use up the account's single use, so a valid code still
    // works.
    EXPECT_EQ(Apply(ann, "BobCode").r.code, "codeUsedSuccess");
}

TEST_F(ReferralTest, MalformedArgumentsAreRefused) {
    Account ann = Register();
    Account bob = Register();
    ASSERT_EQ(Create(ann, "AnnCode").r.code, "codeCreationSuccess");
    EXPECT_EQ(Apply(bob, "An").r.code, "invalidRequest");
    EXPECT_EQ(Apply(bob, "Ann-Code").r.code, "invalidRequest");
    // The code is good here, so the refusal comes from the 300-character device id.
    EXPECT_EQ(Apply(bob, "AnnCode", std::string(300, 'a')).r.code, "invalidRequest");
    EXPECT_EQ(UserOf(bob).coins, 0);
    // The same account then succeeds, which shows that malformed requests leave no trace of a use.
    EXPECT_EQ(Apply(bob, "AnnCode").r.code, "codeUsedSuccess");
}

TEST_F(ReferralTest, TheDeviceValuesAreKeptWithTheUse) {
    Account ann = Register();
    Account bob = Register();
    ASSERT_EQ(Create(ann, "AnnCode").r.code, "codeCreationSuccess");
    ASSERT_EQ(Apply(bob, "AnnCode").r.code, "codeUsedSuccess");
    auto row = Db().QueryOne("SELECT gaid, ip, referrer FROM referral_uses WHERE account = ?1", {UserOf(bob).row});
    ASSERT_TRUE(row && *row);
    EXPECT_EQ((*row)->Text(0), kGaid);
    EXPECT_EQ((*row)->Text(1), kIp);
    // The use stores the partner's row number and not the code's text.
    EXPECT_EQ((*row)->Int(2), UserOf(ann).row);
}

// The record of a use has to outlive the partner it points to. If it were removed along with the
// account, bob could apply a second code and be paid twice.
TEST_F(ReferralTest, ADeletedPartnerDoesNotReopenTheUse) {
    Account ann = Register();
    Account bob = Register();
    Account cat = Register();
    ASSERT_EQ(Create(ann, "AnnCode").r.code, "codeCreationSuccess");
    ASSERT_EQ(Create(cat, "CatCode").r.code, "codeCreationSuccess");
    ASSERT_EQ(Apply(bob, "AnnCode").r.code, "codeUsedSuccess");
    ASSERT_TRUE(accounts::Delete(Db(), UserOf(ann)));
    EXPECT_EQ(Apply(bob, "CatCode").r.code, "codeAlreadyUsed");
    EXPECT_EQ(Dashboard(cat).data.referralUses, 0);
    // The deleted partner's code is free again.
    Account dan = Register();
    // Only the code becomes free again; the earlier use by bob still counts against him.
    EXPECT_EQ(Create(dan, "AnnCode").r.code, "codeCreationSuccess");
}

TEST_F(ReferralTest, SimultaneousApplicationsPayOnce) {
    Account ann = Register();
    Account bob = Register();
    ASSERT_EQ(Create(ann, "AnnCode").r.code, "codeCreationSuccess");
    auto answers = SendAtOnce(Intents::Id::UsePromoCode,
                              Intents::UsePromoCode(sv, bob.token, bob.userId, "AnnCode", kGaid, kIp), 5);
    EXPECT_EQ(answers, (std::map<std::string, int>{{"codeUsedSuccess", 1}, {"codeAlreadyUsed", 4}}));
    // The answers show one success, but a double payment would appear in the ledger, so both sides
    // must have exactly one entry.
    EXPECT_EQ(History(ann).size(), 1u);
    EXPECT_EQ(History(bob).size(), 1u);
}

}  // namespace
