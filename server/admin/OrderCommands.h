#pragma once
// Following an order by hand: the orders as one line each, and moving one to
// another delivery status, as the shop's staff would once it is handled.
// Each returns what it did as text, or a failure naming the problem; nothing
// is written on a failure.

#include <optional>
#include <string>

#include "platform/Error.h"
#include "server/db/Database.h"

namespace admin {

// One line per order, oldest first: order id, user id, kind ("listing" or
// "paypal"), name, coins, status, delivery date, each text escaped for one
// line. An empty `user` lists every account's orders; otherwise the account
// by user id or e-mail address.
Result<std::string> ListOrders(db::Connection& db, const std::string& user);

// Sets the order's status (0 under review, 1 approved, 2 completed and sent)
// and, when given, its delivery date text; without one the date stays.
Result<std::string> SetDelivery(db::Connection& db, const std::string& orderText, const std::string& statusText,
                                const std::optional<std::string>& deliveryDate);

}  // namespace admin
