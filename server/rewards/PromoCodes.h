#pragma once
// Promo codes the backend accepts (UseActualPromoCode); `admin add-promo`
// adds them. Each code pays an account once.

#include <cstdint>
#include <string_view>

#include "platform/Error.h"
#include "server/Module.h"
#include "server/db/Database.h"

namespace rewards {

// Adds a code worth `coins`, or changes the worth of an existing one (codes
// match without regard to case). The code must be one the client's form can
// send: 3 to 20 English letters and digits; coins 0 to 2147483647.
Result<void> AddPromoCode(db::Connection& db, std::string_view code, std::int64_t coins);

// "codeUsedSuccess" with the coins credited, "codeNotExist", "codeAlreadyUsed".
Result<Reply> UseActualPromoCode(ServerContext& ctx, const IntentCall& call);

}  // namespace rewards
