#pragma once
// "intent=test": the offer transactions of every account, for the admin
// dashboard, to whoever sends the configured admin access code.

#include <cstdint>
#include <string_view>

#include "server/Module.h"

namespace admin {

// The answer to a wrong code, or to any code while none is configured.
inline constexpr const char* kInvalidAccessCode = "invalidAccessCode";
inline constexpr const char* kTransactionsListed = "successAdminTransactions";
// The dashboard pages through what it gets; the newest ones are enough.
inline constexpr std::int64_t kMaxDashboardTransactions = 5000;

// True when a code is configured and `sent` equals it; the content is
// compared in constant time.
bool AccessCodeMatches(std::string_view configured, std::string_view sent);

Result<Reply> DashboardTransactions(ServerContext& ctx, const IntentCall& call);

}  // namespace admin
