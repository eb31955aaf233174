#pragma once
// The provider feeds this server stands in for, each at the provider's own
// path and in its own format, answered from the demo catalogue.

#include <httplib.h>

#include "server/ServerContext.h"

namespace offers {

// GET /v1/wall/json
void ServeAdgem(ServerContext& ctx, const httplib::Request& request, httplib::Response& response);
// GET /offers/live/get/<placement id>
void ServeAyet(ServerContext& ctx, const httplib::Request& request, httplib::Response& response);
// GET /api/
void ServeOfferToro(ServerContext& ctx, const httplib::Request& request, httplib::Response& response);
// GET /v2/device/register/true
void ServePollfish(ServerContext& ctx, const httplib::Request& request, httplib::Response& response);

}  // namespace offers
