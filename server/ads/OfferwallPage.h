#pragma once
// The house ad network's offerwall: a small HTML page at "/offerwall" that
// lists the demo offers of the catalogue, opened by the app in the browser.

#include "server/ServerContext.h"
#include "server/http/RouteTable.h"

namespace ads {

void RegisterOfferwallPage(RouteTable& routes, ServerContext& ctx);

}  // namespace ads
