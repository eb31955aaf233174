#pragma once
// The profile page: the four editors of personal and payout details, and
// account deletion.

#include "server/Module.h"

namespace account {

Result<Reply> UpdatePersonalInfo(ServerContext& ctx, const IntentCall& call);
Result<Reply> UpdatePaypalInfo(ServerContext& ctx, const IntentCall& call);
Result<Reply> UpdateBitcoinInfo(ServerContext& ctx, const IntentCall& call);
Result<Reply> UpdateSteamInfo(ServerContext& ctx, const IntentCall& call);

// Names the account by its user id and proves it with the password; there is
// no token in the form.
Result<Reply> DeleteAccount(ServerContext& ctx, const IntentCall& call);

}  // namespace account
