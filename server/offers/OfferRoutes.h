#pragma once
// The offers module's paths beside "/Authenticate": the provider feeds, the
// public-IP lookup and the pictures.

#include <httplib.h>

#include "server/ServerContext.h"

namespace offers {

void RegisterRoutes(httplib::Server& http, ServerContext& ctx);

}  // namespace offers
