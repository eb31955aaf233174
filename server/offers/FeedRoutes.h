#pragma once
// The provider feeds this server stands in for, each at the provider's own
// path and in its own format, answered from the demo catalogue.

#include "server/http/RouteRequest.h"
#include "server/http/RouteResponse.h"

#include "server/ServerContext.h"

namespace offers {

// GET /v1/wall/json
void ServeAdgem(ServerContext& ctx, const RouteRequest& request, RouteResponse& response);
// GET /offers/live/get/<placement id>
void ServeAyet(ServerContext& ctx, const RouteRequest& request, RouteResponse& response);
// GET /api/
void ServeOfferToro(ServerContext& ctx, const RouteRequest& request, RouteResponse& response);
// GET /v2/device/register/true
void ServePollfish(ServerContext& ctx, const RouteRequest& request, RouteResponse& response);

}  // namespace offers
