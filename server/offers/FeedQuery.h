#pragma once
// What the provider feed routes share: their query read as the providers
// read it, the credential check and the answer with its log line.

#include "server/http/RouteRequest.h"
#include "server/http/RouteResponse.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "server/ServerContext.h"

namespace offers {

// The decoded arguments of a feed request, by key. A key sent twice with the
// same value counts once (the ayeT-Studios request repeats "ip").
class FeedQuery {
public:
    // Fails on a malformed escape or a key sent twice with different values.
    static std::optional<FeedQuery> Read(std::string_view target);

    // The value of `key`, or nullopt when it was not sent.
    std::optional<std::string> Value(std::string_view key) const;
    std::string Text(std::string_view key) const { return Value(key).value_or(std::string()); }

private:
    std::map<std::string, std::string, std::less<>> values_;
};

// Compares a received credential with the configured one without an early exit.
bool SameCredential(std::string_view received, std::string_view expected);

// Sets the answer and logs "<feed> feed -> <status> (<detail>)"; a status of
// 400 or more logs a warning naming `detail` as the reason.
void AnswerFeed(ServerContext& ctx, RouteResponse& response, std::string_view feed, int status, std::string body,
                const char* contentType, std::string_view detail);

}  // namespace offers
