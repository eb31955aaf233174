#pragma once
// The tutorial offer: its reward is credited once per account.

#include "server/Module.h"

namespace account {

Result<Reply> FinishTutorialOffer(ServerContext& ctx, const IntentCall& call);

}  // namespace account
