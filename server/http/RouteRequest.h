#pragma once
// A request as the routes see it, whatever carried it.

#include <string>
#include <vector>

struct RouteRequest {
    std::string method;         // "GET", "POST", ...
    std::string target;         // path and query as sent
    std::string path;           // the target before "?", percent-decoded
    std::string clientAddress;  // the peer's IP address
    std::string body;
    // The route's pattern match: [0] the whole path, then its groups.
    std::vector<std::string> matches;
};
