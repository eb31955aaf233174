#pragma once
// The referral programme: an account becomes a referral partner by creating
// its code; another account applies the code once, and both are paid.

#include <cstdint>

#include "server/Module.h"
#include "server/ServerSettings.h"

namespace rewards {

// "codeCreationSuccess", "codeAlreadyExists" or "alreadyReferralPartner".
Result<Reply> CreateReferralCode(ServerContext& ctx, const IntentCall& call);

// The partner's code, referred users and earnings (hundredths of a dollar).
Result<Reply> ReferralDashboard(ServerContext& ctx, const IntentCall& call);

// "codeUsedSuccess" with the coins the applying account got, "codeNotExist"
// (also for one's own code) or "codeAlreadyUsed".
Result<Reply> UsePromoCode(ServerContext& ctx, const IntentCall& call);

// The coins one referral pays each side: coinsPerReferral hundredths of a
// dollar, converted at the earning rate, fraction dropped, at most what the
// client's int holds.
std::int64_t ReferralCoins(const EconomySettings& economy);

}  // namespace rewards
