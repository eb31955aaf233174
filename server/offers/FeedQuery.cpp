/*
 * Reads a feed request's query into a map of decoded values, compares credentials, and writes the
 * answer together with its log line. The feed routes call these in that order, and a query that
 * cannot be read stops the request before its arguments are used.
 */
#include "server/offers/FeedQuery.h"

#include <openssl/crypto.h>

#include <fmt/format.h>

#include "net/QueryText.h"
#include "server/ServerLog.h"

namespace offers {

std::optional<FeedQuery> FeedQuery::Read(std::string_view target) {
    std::size_t mark = target.find('?');
    std::string_view query = mark == std::string_view::npos ? std::string_view{} : target.substr(mark + 1);
    // A fragment is not part of the query: "?appid=a#top" leaves "appid=a".
    if (std::size_t hash = query.find('#'); hash != std::string_view::npos) query = query.substr(0, hash);
    // The providers' own decoding, not a generic URL decoder's, which turns "+" into a space.
    auto pairs = QueryText::Decode(query);
    if (!pairs) return std::nullopt;
    FeedQuery read;
    for (QueryText::Pair& pair : *pairs) {
        auto [at, inserted] = read.values_.try_emplace(pair.key, pair.value);
        // "ip=1&ip=1" is accepted as one argument, while "ip=1&ip=2" is ambiguous and fails the
        // whole query.
        if (!inserted && at->second != pair.value) return std::nullopt;
    }
    return read;
}

std::optional<std::string> FeedQuery::Value(std::string_view key) const {
    auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

bool SameCredential(std::string_view received, std::string_view expected) {
    // CRYPTO_memcmp reads the same number of bytes from both sides, so the lengths must be equal
    // before it is called.
    if (received.size() != expected.size()) return false;
    return received.empty() || CRYPTO_memcmp(received.data(), expected.data(), received.size()) == 0;
}

void AnswerFeed(ServerContext& ctx, RouteResponse& response, std::string_view feed, int status, std::string body,
                const char* contentType, std::string_view detail) {
    response.status = status;
    response.SetContent(std::move(body), contentType);
    if (status >= 400)
        ctx.log.Warning(fmt::format("{} feed -> {} ({})", feed, status, detail));
    else
        ctx.log.Info(fmt::format("{} feed -> {} ({})", feed, status, detail));
}

}  // namespace offers
