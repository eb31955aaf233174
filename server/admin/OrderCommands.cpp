/*
 * Prints orders as tab-separated lines and changes one order's status and delivery date. Both
 * functions work on the purchases table; the listing joins users to show each order's user id,
 * while the update validates its text arguments before it touches the database.
 */
#include "server/admin/OrderCommands.h"

#include <fmt/format.h>

#include "server/admin/AdminInputs.h"
#include "server/admin/LineText.h"

namespace admin {
namespace {

// Indexed by the numeric status, so the order of the words is the meaning of 0, 1 and 2.
constexpr const char* kStatusWords[] = {"under review", "approved", "completed and sent"};

}  // namespace

Result<std::string> ListOrders(db::Connection& db, const std::string& user) {
    // Placeholder only, as both branches below assign the query's result or return.
    Result<std::vector<db::Row>> rows = Fail("no query");
    constexpr const char* kSelect =
        "SELECT p.id, u.user_id, p.kind, p.name, p.coins, p.status, p.delivery_date "
        "FROM purchases p JOIN users u ON u.id = p.account ";
    if (user.empty()) {
        rows = db.QueryAll(std::string(kSelect) + "ORDER BY p.id");
    } else {
        auto account = FindAccount(db, user);
        if (!account) return Failure(account.error());
        rows = db.QueryAll(std::string(kSelect) + "WHERE p.account = ?1 ORDER BY p.id", {account->row});
    }
    if (!rows) return Failure(rows.error());
    if (rows->empty()) return std::string("no orders");
    std::string lines;
    for (const db::Row& r : *rows) {
        if (!lines.empty()) lines += '\n';
        // Tabs separate the seven columns, and escaping turns a tab inside a text into two
        // characters, so the column count holds.
        lines += fmt::format("{}\t{}\t{}\t{}\t{}\t{}\t{}", r.Int(0), EscapeForLine(r.Text(1)), EscapeForLine(r.Text(2)),
                             EscapeForLine(r.Text(3)), r.Int(4), r.Int(5), EscapeForLine(r.Text(6)));
    }
    return lines;
}

Result<std::string> SetDelivery(db::Connection& db, const std::string& orderText, const std::string& statusText,
                                const std::optional<std::string>& deliveryDate) {
    auto order = ParseAmount(orderText, "--order");
    if (!order) return Failure(order.error());
    auto status = ParseAmount(statusText, "--status");
    // The upper bound keeps the kStatusWords lookup in the reply from running past its three
    // entries.
    if (!status || *status > 2)
        return Fail("--status must be 0 (under review), 1 (approved) or 2 (completed and sent)");
    if (deliveryDate)
        if (auto ok = CheckText(*deliveryDate, "--delivery-date", true); !ok) return Failure(ok.error());
    auto found = db.QueryOne("SELECT delivery_date FROM purchases WHERE id = ?1", {*order});
    if (!found) return Failure(found.error());
    if (!*found) return Fail(fmt::format("no order {}", *order));
    // An empty date that was given replaces the stored one; only an absent one keeps it.
    const std::string date = deliveryDate ? *deliveryDate : (*found)->Text(0);
    if (auto set =
            db.Execute("UPDATE purchases SET status = ?1, delivery_date = ?2 WHERE id = ?3", {*status, date, *order});
        !set)
        return Failure(set.error());
    return fmt::format("order {} is now {} (status {}), delivery date \"{}\"", *order,
                       kStatusWords[static_cast<std::size_t>(*status)], *status, EscapeForLine(date));
}

}  // namespace admin
