// `admin orders` and `admin set-delivery` on the database of a running
// server: what they print, what they change, and what the account then sees
// in its deliveries.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "server/admin/AdminCommands.h"
#include "server/store/StoreFixture.h"

namespace {

using storetest::StoreFixture;

// Until a run fills it in, status is -1, which differs from both the 0 and the 1 that the tests
// compare with.
struct Outcome {
    int status = -1;
    std::string out, err;
};

class OrderCommandsTest : public StoreFixture {
protected:
    // Runs the command inside the test process and collects both streams as text. The subcommand
    // and the database path go in front, so {"--user", x} is run as orders --db PATH --user x.
    Outcome Admin(const std::string& subcommand, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {subcommand, "--db", settings.db});
        std::ostringstream out, err;
        // Fails whenever it is asked, so the database can only be found through --db.
        const DatabaseLocator none = [](const std::string&) -> Result<std::string> { return Fail("no settings"); };
        Outcome run;
        run.status = RunAdminCommand(arguments, none, out, err);
        run.out = out.str();
        run.err = err.str();
        return run;
    }
    // An account with one gift-code order; returns the order's id.
    std::int64_t Order(const Account& account) {
        // The account is given the listing's cost just before buying. The new order is then taken
        // to be the one with the highest id, so no other purchase may come in between. The result
        // is -1 if the query fails or gives no row.
        StoreClass::Listing listing = FirstListing("giftcode");
        GiveCoins(account, ClientCost(listing, static_cast<std::int32_t>(settings.economy.coinValue)));
        EXPECT_EQ(Buy(account, listing.id).r.code, "successPurchase");
        auto row = Db().QueryOne("SELECT MAX(id) FROM purchases");
        return row && *row ? (*row)->Int(0) : -1;
    }
    // The line end is dropped and a final one adds no empty line: "a\nb\n" gives two lines, an
    // empty text none.
    std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(OrderCommandsTest, OrdersListsOneLinePerOrderAndFiltersByAccount) {
    EXPECT_EQ(Admin("orders", {}).out, "no orders\n");
    Account ann = Register(), bob = Register();
    const std::int64_t first = Order(ann), second = Order(bob);
    const std::string name = FirstListing("giftcode").name;

    Outcome all = Admin("orders", {});
    ASSERT_EQ(all.status, 0) << all.err;
    const auto lines = Lines(all.out);
    ASSERT_EQ(lines.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // line begins with this text. Fields are separated by tabs.
    EXPECT_EQ(lines[0].rfind(std::to_string(first) + "\t" + ann.userId + "\tlisting\t" + name + "\t", 0), 0u)
        << lines[0];
    // The date is the last field, so an order without one ends in a tab.
    EXPECT_TRUE(lines[0].ends_with("\t0\t")) << "under review, no delivery date: " << lines[0];
    EXPECT_EQ(lines[1].rfind(std::to_string(second) + "\t" + bob.userId, 0), 0u) << lines[1];

    // The user id and the email address must select the same single order.
    for (const std::string& who : {bob.userId, bob.email}) {
        Outcome one = Admin("orders", {"--user", who});
        ASSERT_EQ(one.status, 0) << one.err;
        EXPECT_EQ(Lines(one.out).size(), 1u) << who;
        EXPECT_EQ(one.out.rfind(std::to_string(second) + "\t", 0), 0u) << one.out;
    }
    Account carl = Register();
    // A known account without orders gets the same notice as an empty table, while an unknown
    // account is an error with status 1 and a message on the error stream.
    EXPECT_EQ(Admin("orders", {"--user", carl.email}).out, "no orders\n");
    Outcome nobody = Admin("orders", {"--user", "nobody@example.org"});
    EXPECT_EQ(nobody.status, 1);
    EXPECT_FALSE(nobody.err.empty());
}

TEST_F(OrderCommandsTest, OrdersEscapeStoredTextsToOneLine) {
    Account ann = Register();
    const std::int64_t order = Order(ann);
    // Written straight into the table because set-delivery refuses a date with a line break. The
    // text also holds an escape byte, which a terminal would act on.
    ASSERT_TRUE(Db().Execute("UPDATE purchases SET delivery_date = ?1 WHERE id = ?2",
                             {std::string("soon\n\x1b[31mred"), order}));
    Outcome listed = Admin("orders", {});
    ASSERT_EQ(listed.status, 0);
    // A raw line break would make this two lines. Both control characters must come out as visible
    // backslash sequences, with the rest of the text unchanged.
    EXPECT_EQ(Lines(listed.out).size(), 1u);
    EXPECT_TRUE(listed.out.ends_with("\tsoon\\n\\x1b[31mred\n")) << listed.out;
}

// The status and date are what the account should see afterwards, which can differ from what the
// arguments say.
struct DeliveryCase {
    std::vector<std::string> arguments;  // after --order ID
    std::int32_t status;
    std::string deliveryDate;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Failure messages then show the arguments instead of raw bytes.
void PrintTo(const DeliveryCase& c, std::ostream* os) {
    for (const auto& a : c.arguments) *os << a << " ";
}

class SetDeliveryTest : public OrderCommandsTest, public testing::WithParamInterface<DeliveryCase> {};

TEST_P(SetDeliveryTest, TheAccountSeesTheNewStatusAndDate) {
    const DeliveryCase& c = GetParam();
    Account ann = Register();
    const std::int64_t order = Order(ann);
    // Gives the order a date first, so that a case without --delivery-date can tell a kept date
    // from one that was never set.
    ASSERT_EQ(
        Admin("set-delivery", {"--order", std::to_string(order), "--status", "1", "--delivery-date", "Friday"}).status,
        0);
    std::vector<std::string> arguments{"--order", std::to_string(order)};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    Outcome set = Admin("set-delivery", arguments);
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(Lines(set.out).size(), 1u);
    EXPECT_EQ(set.out.rfind("order " + std::to_string(order) + " is now ", 0), 0u) << set.out;
    // Read through the account's own deliveries, not from the command's output or the table.
    auto deliveries = Deliveries(ann);
    ASSERT_EQ(deliveries.data.size(), 1u);
    EXPECT_EQ(deliveries.data[0].status, c.status);
    EXPECT_EQ(deliveries.data[0].deliveryDate, c.deliveryDate);
}

// Leaving --delivery-date out keeps "Friday", while passing it empty clears the date. The status
// may also go back, from 1 to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetDeliveryTest,
    testing::Values(DeliveryCase{{"--status", "2", "--delivery-date", "2026-12-27"}, 2, "2026-12-27"},
                    DeliveryCase{{"--status", "2"}, 2, "Friday"},  // the date stays
                    DeliveryCase{{"--status", "0", "--delivery-date", ""}, 0, ""},
                    DeliveryCase{
                        {"--status", "1", "--delivery-date", "Within 2 days, by post"}, 1, "Within 2 days, by post"}));

struct RefusalCase {
    std::vector<std::string> arguments;  // "ORDER" stands for the real order id
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    for (const auto& a : c.arguments) *os << a << " ";
}

class SetDeliveryRefusal : public OrderCommandsTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(SetDeliveryRefusal, NamesTheProblemAndChangesNothing) {
    Account ann = Register();
    const std::int64_t order = Order(ann);
    std::vector<std::string> arguments = GetParam().arguments;
    // The cases are built before any order exists, so the real id can only be put in here.
    for (auto& a : arguments)
        if (a == "ORDER") a = std::to_string(order);
    Outcome refused = Admin("set-delivery", arguments);
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.out.empty()) << refused.out;
    EXPECT_FALSE(refused.err.empty());
    auto deliveries = Deliveries(ann);
    ASSERT_EQ(deliveries.data.size(), 1u);
    // The order still has the status 0 and empty date it got when bought, including in the cases
    // that name another order or none.
    EXPECT_EQ(deliveries.data[0].status, 0);
    EXPECT_EQ(deliveries.data[0].deliveryDate, "");
}

// Covers a status on either side of 0 to 2, one that is no number, an order that is unknown or no
// number, and each required option left out. In the last case the status is valid but the date has
// a line break, so the status must not be stored either.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetDeliveryRefusal,
    testing::Values(RefusalCase{{"--order", "ORDER", "--status", "3"}},
                    RefusalCase{{"--order", "ORDER", "--status", "-1"}},
                    RefusalCase{{"--order", "ORDER", "--status", "two"}},
                    RefusalCase{{"--order", "999999", "--status", "2"}}, RefusalCase{{"--order", "x", "--status", "2"}},
                    RefusalCase{{"--order", "ORDER"}}, RefusalCase{{"--status", "2"}},
                    RefusalCase{{"--order", "ORDER", "--status", "2", "--delivery-date", "line\nbreak"}}));

}  // namespace
