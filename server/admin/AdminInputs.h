#pragma once
// What the admin subcommands accept on their command line, checked before
// anything is written.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Error.h"
#include "server/core/Accounts.h"
#include "server/core/ChestKinds.h"
#include "server/db/Database.h"

namespace admin {

// The longest name, provider, offer id or promo code the tables take.
inline constexpr std::size_t kMaxTextBytes = 256;

// A whole number of coins (or an economy value): decimal digits only, 0 to
// 2147483647, since the client reads amounts as 32-bit integers.
Result<std::int64_t> ParseAmount(std::string_view text, std::string_view what);

// A text of 1 to kMaxTextBytes bytes without control characters.
Result<void> CheckText(std::string_view text, std::string_view what, bool mayBeEmpty = false);

// A chest kind by its chest type text or its kind word ("WoodChest", "Wood"), in any
// ASCII case; null for anything else.
const chests::ChestKind* FindChestKind(std::string_view name);

// The account by its 32-digit user id or, when `who` holds an "@", by its
// e-mail address.
Result<accounts::User> FindAccount(db::Connection& db, std::string_view who);

}  // namespace admin
