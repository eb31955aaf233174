#pragma once
// The paths the server answers: a method and a regular expression that must
// match the whole decoded path, tried in the order they were added.

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "server/http/RouteRequest.h"
#include "server/http/RouteResponse.h"

using RouteHandler = std::function<void(const RouteRequest&, RouteResponse&)>;

class RouteTable {
public:
    void Get(const std::string& pattern, RouteHandler handler);
    void Post(const std::string& pattern, RouteHandler handler);

    // The handler for the request's method and path, with request.matches
    // filled in; null when no route matches.
    const RouteHandler* Find(RouteRequest& request) const;

private:
    struct Route {
        std::string method;
        std::regex pattern;
        RouteHandler handler;
    };
    std::vector<Route> routes_;
};
