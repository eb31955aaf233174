/*
 * Sends the admin dashboard request through the server fixture and checks both the parsed list and
 * the raw JSON text. Tests that expect a certain list first empty the transactions table with
 * Clear, then fill it through the ledger or by direct INSERT, because sizes and positions are
 * compared exactly. Dashboard sends the code and parses what comes back. A second fixture starts
 * the server with an empty access code, and the last test calls the comparison function without a
 * server.
 */
#include <gtest/gtest.h>

#include "core/records/AdminDashboardCanvasData.h"
#include "platform/json/JsonRecord.h"
#include "server/admin/AdminDashboard.h"
#include "server/core/Ledger.h"
#include "server/support/ServerFixture.h"

namespace {

// Each value gives two lowercase digits, high four bits first: 10 becomes "0a", 255 becomes "ff".
// The range check must come before the indexing, as a value outside 0 to 255 would read past the
// digits.
std::string Hex(const std::vector<std::int32_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (std::int32_t b : bytes) {
        if (b < 0 || b > 255) return "(not a byte)";
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

class AdminDashboardTest : public ServerFixture {
protected:
    // The raw answer is copied out before parsing, so a test can still print or compare the text
    // when ReadObject fails. A refusal carries a text where the list would be, so the refusal test
    // looks only at raw.
    Result<AdminDashboardCanvasData::Root> Dashboard(const std::string& code, Answer* raw = nullptr) {
        Answer answer = Send(Intents::Id::Test, Intents::Test(sv, code));
        EXPECT_TRUE(answer.arrived);
        if (raw) *raw = answer;
        return json::ReadObject<AdminDashboardCanvasData::Root>(answer.fetch);
    }
    // ASSERT_TRUE leaves only this helper, not the calling test, so after a failed insert the test
    // goes on to its own size check.
    void Record(const Account& account, ledger::Entry entry) {
        auto done = Db().InTransaction<std::string>([&] { return ledger::Record(Db(), UserOf(account).row, entry); });
        ASSERT_TRUE(done) << done.error().message;
    }
    // Called after the accounts are registered, so that rows present by then don't count.
    void Clear() { ASSERT_TRUE(Db().Execute("DELETE FROM transactions")); }
};

TEST_F(AdminDashboardTest, TheRightCodeGetsEveryAccountsTransactionsNewestFirst) {
    Account ann = Register();
    Account bob = Register();
    Clear();
    // Each date is 100 seconds after the one before, so newest first is the exact reverse of this
    // order: pf-1, st-1, ag-1.
    Record(ann, {"Install and reach level 10", "AdGem", "ag-1", "5501", 1200, "1", 1700000000});
    Record(bob, {"Gift card", "Store", "st-1", "", -500, "1", 1700000100});
    Record(ann, {"Daily survey", "Pollfish", "pf-1", "s-9", 0, "0", 1700000200});

    Answer raw;
    auto root = Dashboard(settings.admin_access_code, &raw);
    ASSERT_TRUE(root) << root.error().message << "\n" << raw.fetch;
    EXPECT_EQ(root->code, admin::kTransactionsListed);
    // Has to stop the test on a mismatch, since the elements are indexed directly below.
    ASSERT_EQ(root->data.size(), 3u) << raw.fetch;
    EXPECT_EQ(root->data[0].transactionId, "pf-1");
    EXPECT_EQ(root->data[1].transactionId, "st-1");
    EXPECT_EQ(root->data[2].transactionId, "ag-1");

    // The oldest of the three, recorded first and therefore last in the list.
    const AdminDashboardCanvasData::Transaction& first = root->data[2];
    auto row = Db().QueryOne("SELECT id FROM transactions WHERE transaction_id = 'ag-1'");
    // The query itself can fail, or succeed without finding a row; both are checked before the row
    // is read.
    ASSERT_TRUE(row && *row);
    EXPECT_EQ(first.id, (*row)->Int(0));
    EXPECT_EQ(first.name, "Install and reach level 10");
    EXPECT_EQ(first.provider, "AdGem");
    EXPECT_EQ(first.offerId, "5501");
    EXPECT_EQ(first.payout, 1200);
    EXPECT_EQ(first.status, "1");
    EXPECT_EQ(first.date, 1700000000);
    // The user id travels as an object with a type and 16 byte values, whose 32 hex digits must
    // equal the account's id.
    EXPECT_EQ(first.userId.type, "Buffer");
    EXPECT_EQ(first.userId.data.size(), 16u);
    EXPECT_EQ(Hex(first.userId.data), ann.userId);
    EXPECT_EQ(Hex(root->data[1].userId.data), bob.userId);
    EXPECT_EQ(root->data[1].payout, -500);
    // The numbers are JSON numbers, the status a text.
    EXPECT_NE(raw.fetch.find(R"("payout":-500,"status":"1","date":1700000100)"), std::string::npos) << raw.fetch;
}

TEST_F(AdminDashboardTest, AnEmptyLedgerGivesAnEmptyList) {
    Clear();
    Answer raw;
    auto root = Dashboard(settings.admin_access_code, &raw);
    ASSERT_TRUE(root);
    EXPECT_EQ(raw.fetch, R"({"code":"successAdminTransactions","data":[]})");
}

TEST_F(AdminDashboardTest, TheListHoldsTheNewestFiveThousand) {
    Account ann = Register();
    Clear();
    std::int64_t row = UserOf(ann).row;
    // The return type is spelled out because the lambda returns both a Failure and a bool.
    auto filled = Db().InTransaction<bool>([&]() -> Result<bool> {
        for (int i = 1; i <= admin::kMaxDashboardTransactions + 1; ++i)
            if (auto done = Db().Execute("INSERT INTO transactions (account, name, provider, transaction_id, offer_id, "
                                         "payout, status, date) "
                                         "VALUES (?1, 'Offer', 'AdGateMedia', ?2, '1', 10, '1', ?3)",
                                         {row, "t" + std::to_string(i), std::int64_t{i}});
                !done)
                return Failure(done.error());
        return true;
    });
    ASSERT_TRUE(filled);
    auto root = Dashboard(settings.admin_access_code);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->data.size(), static_cast<std::size_t>(admin::kMaxDashboardTransactions));
    // Dates run from 1 to 5001 and the list holds 5000, so only the oldest row, t1, drops out.
    EXPECT_EQ(root->data.front().transactionId, "t5001");
    EXPECT_EQ(root->data.back().transactionId, "t2");
}

TEST_F(AdminDashboardTest, AWrongCodeIsRefusedWithoutData) {
    Account ann = Register();
    const std::string code = settings.admin_access_code;
    // Near misses of the right code: one character more, one fewer, and the same length with other
    // characters.
    const std::string wrong[] = {
        "", "wrong", code + "x", code.substr(0, code.size() - 1), std::string(code.size(), 'x'), "TEST-ADMIN-CODE"};
    for (const std::string& sent : wrong) {
        Answer raw;
        Dashboard(sent, &raw);
        EXPECT_EQ(raw.fetch, R"({"code":"invalidAccessCode","data":""})") << "'" << sent << "'";
    }
    // One of the wrong inputs contains the right code, so logging what was sent would fail here
    // too.
    for (const std::string& line : LogLines()) EXPECT_EQ(line.find(code), std::string::npos) << line;
}

TEST_F(AdminDashboardTest, TheSignatureIsCheckedFirst) {
    auto arguments = Intents::Test(sv, settings.admin_access_code);
    // The last argument is the signature. The access code stays right, so the answer shows which
    // check comes first.
    arguments.back() = "secret=" + std::string(40, '0');
    EXPECT_EQ(Send(Intents::Id::Test, arguments).r.code, "invalidAPIKey");
}

class UnconfiguredDashboardTest : public ServerFixture {
protected:
    // Static because its result is passed to the base constructor, before this object's own part
    // exists.
    static ServerSettings WithoutCode() {
        ServerSettings s = TestServerSettings();
        s.admin_access_code.clear();
        return s;
    }
    UnconfiguredDashboardTest() : ServerFixture(WithoutCode()) {}
};

TEST_F(UnconfiguredDashboardTest, WithNoCodeConfiguredEveryCodeIsRefused) {
    Register();
    // The empty text equals the configured code and must still be refused.
    for (const std::string sent : {"", "test-admin-code", "anything"}) {
        auto answer = Send(Intents::Id::Test, Intents::Test(sv, sent));
        EXPECT_EQ(answer.fetch, R"({"code":"invalidAccessCode","data":""})") << "'" << sent << "'";
    }
}

TEST(AccessCodeMatchesTest, ComparesWholeCodes) {
    EXPECT_TRUE(admin::AccessCodeMatches("s3cret", "s3cret"));
    EXPECT_FALSE(admin::AccessCodeMatches("s3cret", "s3cre"));
    EXPECT_FALSE(admin::AccessCodeMatches("s3cret", "s3cret "));
    EXPECT_FALSE(admin::AccessCodeMatches("s3cret", "S3cret"));
    // Equal texts, yet no match: an empty code never opens the dashboard.
    EXPECT_FALSE(admin::AccessCodeMatches("", ""));
}

}  // namespace
