#pragma once
// "/Authenticate": every intent of the catalogue. A request's query is
// decoded, matched to its form, its signature checked in constant time, its
// token matched to an account, and then handed to the intent's handler. The
// answer is always {"code", "data"}; refusals carry a status word.

#include "server/Module.h"
#include "server/http/RouteRequest.h"
#include "server/http/RouteResponse.h"

class Endpoint {
public:
    Endpoint(ServerContext& context, const IntentTable& table) : context_(context), table_(table) {}

    // The method must be the one the catalogue gives the intent.
    void Handle(const RouteRequest& request, RouteResponse& response) const;

    // The same without HTTP, for tests and benchmarks: the raw query text
    // (after "?") and the method; returns the reply.
    Reply Answer(std::string_view query, HttpMethod method, const std::string& clientAddress) const;

private:
    Reply Decide(std::string_view query, HttpMethod method, const std::string& clientAddress,
                 std::string_view& verb) const;

    ServerContext& context_;
    const IntentTable& table_;
};
