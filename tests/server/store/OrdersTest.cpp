/*
 * Exercises PayPal withdrawals and the list of deliveries. A withdrawal turns the whole balance
 * into one order, which must agree with the account, the transaction and the delivery shown to the
 * client. The coin value and the minimum are set through economy::Set before the request, since
 * they decide the amount in dollars and whether it is paid at all.
 */
#include <gtest/gtest.h>

#include "server/core/Economy.h"
#include "server/store/StoreFixture.h"

namespace storetest {
namespace {

class OrdersTest : public StoreFixture {
protected:
    // The PayPal address is passed separately from the account's own email, so a test can check
    // which of them the order keeps.
    Answer Withdraw(const Account& account, const std::string& paypalEmail) {
        return Send(Intents::Id::PaypalWithdraw, Intents::PaypalWithdraw(sv, account.userId, paypalEmail, account.token,
                                                                         kCountryName, kCountryCode));
    }
};

TEST_F(OrdersTest, AWithdrawalPaysOutTheWholeBalanceAsAnOrder) {
    Account ann = Register();
    // At 100 coins to the dollar, 750 coins are 7.50 USD or 750 cents, so coins and usd_cents hold
    // the same number below. The minimum of 500 lies under the balance.
    ASSERT_TRUE(economy::Set(Db(), "coinValue", 100));
    ASSERT_TRUE(economy::Set(Db(), "minimumPaypalTreshold", 500));
    GiveCoins(ann, 750);

    Answer answer = Withdraw(ann, "ann.pays@example.org");
    EXPECT_EQ(answer.r.code, "successPayPalWithdraw") << answer.fetch;
    accounts::User user = UserOf(ann);
    EXPECT_EQ(user.coins, 0);
    EXPECT_EQ(user.coinsSpent, 750);
    auto tx = Db().QueryOne("SELECT payout, provider FROM transactions WHERE account = ?1 ORDER BY id DESC LIMIT 1",
                            {user.row});
    ASSERT_TRUE(tx && *tx);
    EXPECT_EQ((*tx)->Int(0), -750);
    EXPECT_EQ((*tx)->Text(1), "PayPal");
    auto order =
        Db().QueryOne("SELECT kind, email, locale, coins, usd_cents FROM purchases WHERE account = ?1", {user.row});
    ASSERT_TRUE(order && *order);
    EXPECT_EQ((*order)->Text(0), "paypal");
    EXPECT_EQ((*order)->Text(1), "ann.pays@example.org");
    EXPECT_EQ((*order)->Text(2), "United States_US");
    EXPECT_EQ((*order)->Int(3), 750);
    EXPECT_EQ((*order)->Int(4), 750);

    DeliveryRoot deliveries = Deliveries(ann);
    ASSERT_EQ(deliveries.data.size(), 1u);
    EXPECT_EQ(deliveries.data[0].name, "PayPal withdrawal: 7.50 USD");
    EXPECT_EQ(deliveries.data[0].status, 0);

    EXPECT_EQ(Withdraw(ann, "ann.pays@example.org").r.code, "insufficientFunds") << "nothing left";
}

TEST_F(OrdersTest, TheMinimumAndTheAddressDecideWhetherAWithdrawalIsMade) {
    struct Case {
        const char* name;
        std::int64_t balance;
        std::int64_t minimum;
        std::string paypalEmail;
        const char* code;
    };
    // 5000 against 4999 shows that the minimum itself is enough. A balance of 0 meets a minimum of
    // 0 and is still refused, as there is nothing to pay. The address cases have coins to spare,
    // so the address alone decides.
    const Case cases[] = {
        {"at the minimum", 5000, 5000, "a@example.org", "successPayPalWithdraw"},
        {"one coin short", 4999, 5000, "a@example.org", "insufficientFunds"},
        {"empty balance, no minimum", 0, 0, "a@example.org", "insufficientFunds"},
        {"no PayPal address", 9000, 5000, "", "noPaypalEmail"},
        {"not an address", 9000, 5000, "paypal", "invalidRequest"},
        {"oversized address", 9000, 5000, std::string(300, 'a') + "@example.org", "invalidRequest"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(economy::Set(Db(), "minimumPaypalTreshold", c.minimum));
        // A new account for each case, so that its deliveries start out empty.
        Account a = Register();
        if (c.balance > 0) GiveCoins(a, c.balance);
        Answer answer = Withdraw(a, c.paypalEmail);
        EXPECT_EQ(answer.r.code, c.code) << c.name << ": " << answer.fetch;
        // Only a successful withdrawal takes coins, and then all of them; any refusal leaves the
        // balance whole and makes no order.
        bool paid = std::string(c.code) == "successPayPalWithdraw";
        EXPECT_EQ(UserOf(a).coins, paid ? 0 : c.balance) << c.name;
        EXPECT_EQ(Deliveries(a).data.size(), paid ? 1u : 0u) << c.name;
    }
}

TEST_F(OrdersTest, TheDeliveriesAreTheAccountsOwnNewestFirst) {
    Account ann = Register();
    Account bob = Register();
    DeliveryRoot none = Deliveries(ann);
    EXPECT_EQ(none.code, "successGetPurchases");
    EXPECT_TRUE(none.data.empty());

    StoreClass::Listing first = FirstListing("game");
    StoreClass::Listing second = FirstListing("giftcode");
    GiveCoins(ann, 1'000'000);
    GiveCoins(bob, 1'000'000);
    ASSERT_EQ(Buy(ann, first.id).r.code, "successPurchase");
    // Bob's order falls between Ann's two, so it would show up in her list if orders weren't kept
    // apart by account.
    ASSERT_EQ(Buy(bob, first.id).r.code, "successPurchase");
    ASSERT_EQ(Buy(ann, second.id).r.code, "successPurchase");

    DeliveryRoot mine = Deliveries(ann);
    ASSERT_EQ(mine.data.size(), 2u);
    EXPECT_EQ(mine.data[0].name, second.name);
    EXPECT_EQ(mine.data[1].name, first.name);
    // Each order needs its own textId, also when both belong to one account.
    EXPECT_NE(mine.data[0].textId, mine.data[1].textId);

    // A review shows in the list as the backend writes it.
    ASSERT_TRUE(
        Db().Execute("UPDATE purchases SET status = 2, delivery_date = '2025-03-01' WHERE name = ?1", {second.name}));
    DeliveryRoot reviewed = Deliveries(ann);
    EXPECT_EQ(reviewed.data[0].status, 2);
    EXPECT_EQ(reviewed.data[0].deliveryDate, "2025-03-01");

    // A bad token is refused outright, unlike an account without orders, which gets the success
    // code and an empty list.
    EXPECT_EQ(Send(Intents::Id::GetPurchases, Intents::GetPurchases(sv, "not-a-token")).r.code, "invalidToken");
}

}  // namespace
}  // namespace storetest
