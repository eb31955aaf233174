#pragma once
// The offer intents of "/Authenticate": the AdGate Media relay, the own feed
// and the registration of an own-feed offer's start.

#include "server/Module.h"

namespace offers {

Result<Reply> GetAdgatemediaOffers(ServerContext& ctx, const IntentCall& call);
Result<Reply> GetZelvoraOffers(ServerContext& ctx, const IntentCall& call);
Result<Reply> ZelvoraConversionAppend(ServerContext& ctx, const IntentCall& call);

}  // namespace offers
