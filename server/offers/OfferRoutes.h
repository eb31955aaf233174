#pragma once
// The offers module's paths beside "/Authenticate": the provider feeds, the
// public-IP lookup and the pictures.

#include "server/http/RouteTable.h"

#include "server/ServerContext.h"

namespace offers {

void RegisterRoutes(RouteTable& http, ServerContext& ctx);

}  // namespace offers
