/*
 * Takes one query text through a chain of checks, where the first that fails decides the reply.
 * Handle translates between HTTP and Answer; Answer times and logs the call to Decide, which holds
 * the chain. The cheap checks come before the token lookup, so a badly signed request takes no
 * database connection here.
 */
#include "server/Endpoint.h"

#include <fmt/format.h>

#include <chrono>

#include "server/ServerLog.h"
#include "server/core/PasswordWork.h"

namespace {

// Asks the catalogue's form, not the request, so leaving "token" out of a request doesn't skip the
// token check.
bool Names(const Intents::Spec& spec, std::string_view key) {
    for (const Intents::Argument& a : spec.arguments)
        if (a.key == key) return true;
    for (const Intents::Argument& a : spec.afterSecret)
        if (a.key == key) return true;
    return false;
}

// "/Authenticate?a=1#x" gives "a=1", and a target without "?" gives an empty view. The result
// points into `target`.
std::string_view QueryOf(std::string_view target) {
    std::size_t mark = target.find('?');
    if (mark == std::string_view::npos) return {};
    std::string_view query = target.substr(mark + 1);
    // A fragment never reaches a server, but a hand-made request may carry one.
    if (std::size_t hash = query.find('#'); hash != std::string_view::npos) query = query.substr(0, hash);
    return query;
}

}  // namespace

Reply Endpoint::Answer(std::string_view query, HttpMethod method, const std::string& clientAddress) const {
    auto started = std::chrono::steady_clock::now();
    // Stands in the log line for requests that fail before an intent is matched; Decide replaces
    // it after that.
    std::string_view verb = "request";
    Reply reply = Decide(query, method, clientAddress, verb);
    auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
    context_.log.Info(fmt::format("{} -> {} ({} us)", verb, reply.code, micros));
    return reply;
}

Reply Endpoint::Decide(std::string_view query, HttpMethod method, const std::string& clientAddress,
                       std::string_view& verb) const {
    auto pairs = QueryText::Decode(query);
    if (!pairs) {
        context_.log.Warning("request refused: malformed query (" + pairs.error().message + ")");
        return Reply::Word(Words::kInvalidRequest);
    }
    Intents::Lookup lookup = Intents::LookupIn(*pairs);
    const Intents::Spec* spec = Intents::Match(lookup);
    if (!spec) {
        context_.log.Warning("request refused: no such intent");
        return Reply::Word(Words::kInvalidRequest);
    }
    verb = spec->verb;
    // The client gets only the status word; the reason goes to the log. Both token refusals below
    // therefore look alike from outside.
    auto refuse = [&](const char* word, std::string_view why) {
        context_.log.Warning(fmt::format("{} refused: {}", spec->verb, why));
        return Reply::Word(word);
    };
    auto failed = [&](const Error& error) {
        context_.log.Error(fmt::format("{} failed: {}", spec->verb, error.message));
        Reply reply{Words::kServerError, {}, false, 500, {}, {}};
        // A guess that found every password slot taken comes back later
        // rather than at once: a flood of them then costs the other clients
        // next to nothing.
        if (PasswordWork::IsNoSlot(error)) reply.holdBack = PasswordWork::kNoSlotHoldBack;
        return reply;
    };
    if (spec->method != method) return refuse(Words::kInvalidRequest, "wrong method");
    if (!Intents::VerifySecret(*spec, lookup, context_.validator))
        return refuse(Words::kInvalidAPIKey, "bad signature");

    std::optional<accounts::User> user;
    if (Names(*spec, "token")) {
        auto token = lookup("token");
        // The lambda limits the lease to the lookup. Held any longer, it would still be out while
        // the handler runs, and a handler taking its own connection would make the worker hold
        // two.
        Result<std::optional<accounts::User>> found = [&] {
            auto lease = context_.pool.Acquire();
            // A token that was not sent is looked up as empty text. The idle time is in seconds,
            // widened before multiplying: 30 days give 2,592,000.
            return accounts::FindByToken(*lease, token ? *token : std::string_view{}, context_.now(),
                                         std::int64_t{context_.settings.session_idle_days} * 86400);
        }();
        // The outer result is a lookup that went wrong, answered with serverError; an empty inner
        // one means that no account matched.
        if (!found) return failed(found.error());
        if (!*found) return refuse(Words::kInvalidToken, "unknown token");
        if (Names(*spec, "userId")) {
            auto userId = lookup("userId");
            if (!userId || *userId != (*found)->userId) return refuse(Words::kInvalidToken, "token of another account");
        }
        user = std::move(*found);
    }
    // An intent can be in the catalogue without any module having registered a handler for it.
    const IntentHandler* handler = table_.Find(spec->id);
    if (!handler) return refuse(Words::kInvalidRequest, "not served");
    // The call refers to `lookup` and `user`, both locals here, so a handler must not keep it or
    // its pointers after returning.
    IntentCall call{*spec, lookup, user ? &*user : nullptr, clientAddress};
    Result<Reply> reply = (*handler)(context_, call);
    if (!reply) return failed(reply.error());
    return std::move(*reply);
}

void Endpoint::Handle(const RouteRequest& request, RouteResponse& response) const {
    Reply reply;
    if (request.method == "GET" || request.method == "POST") {
        reply = Answer(QueryOf(request.target), request.method == "GET" ? HttpMethod::Get : HttpMethod::Post,
                       request.clientAddress);
    } else {
        context_.log.Warning(fmt::format("{} {} refused: wrong method", request.method, request.path));
        reply = Reply::Word(Words::kInvalidRequest);
    }
    response.status = reply.status;
    response.holdBack = reply.holdBack;
    response.SetContent(ReplyBody(reply), "application/json");
}
