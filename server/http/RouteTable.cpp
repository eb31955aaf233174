/*
 * Compiles each pattern once, when it is added, so an invalid one throws std::regex_error there
 * and not during a request.
 */
#include "server/http/RouteTable.h"

void RouteTable::Get(const std::string& pattern, RouteHandler handler) {
    routes_.push_back({"GET", std::regex(pattern), std::move(handler)});
}

void RouteTable::Post(const std::string& pattern, RouteHandler handler) {
    routes_.push_back({"POST", std::regex(pattern), std::move(handler)});
}

const RouteHandler* RouteTable::Find(RouteRequest& request) const {
    for (const Route& route : routes_) {
        if (route.method != request.method) continue;
        std::smatch match;
        if (!std::regex_match(request.path, match, route.pattern)) continue;
        // Copied, since match only points into request.path; a group that took no part becomes an
        // empty string.
        request.matches.assign(match.begin(), match.end());
        return &route.handler;
    }
    return nullptr;
}
