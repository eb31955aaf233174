#pragma once
// Promo codes the backend accepts (UseActualPromoCode); `admin add-promo`
// adds them.

#include <cstdint>
#include <string_view>

#include "platform/Error.h"
#include "server/db/Database.h"

namespace rewards {

// Adds a code worth `coins`, or changes the worth of an existing one.
Result<void> AddPromoCode(db::Connection& db, std::string_view code, std::int64_t coins);

}  // namespace rewards
