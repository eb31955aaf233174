#pragma once
// The local backend is put together from modules, one per subsystem folder
// (account, offers, rewards, store, admin). A module owns its tables, seeds
// them when the database is first created, answers its intents and may serve
// paths of its own (the provider feeds, pictures, the IP lookup).

#include <array>
#include <functional>
#include <span>
#include <string_view>

#include "net/Intents.h"
#include "platform/Error.h"
#include "server/Reply.h"
#include "server/ServerContext.h"
#include "server/core/Accounts.h"
#include "server/db/Database.h"
#include "server/http/RouteTable.h"

// One request to "/Authenticate", already matched to its form and with its
// signature checked.
struct IntentCall {
    const Intents::Spec& spec;
    const Intents::Lookup& value;  // received (decoded) values by key
    // The account of the request's "token" (and, when it names one, its
    // "userId"), already checked; null for intents that carry no token.
    const accounts::User* user;
    std::string clientAddress;

    // The value of `key`, or the empty text when it was not sent.
    std::string Text(std::string_view key) const;
};

using IntentHandler = std::function<Result<Reply>(ServerContext&, const IntentCall&)>;

class IntentTable {
public:
    void Add(Intents::Id id, IntentHandler handler);
    const IntentHandler* Find(Intents::Id id) const;

private:
    std::array<IntentHandler, static_cast<std::size_t>(Intents::Id::Test) + 1> handlers_;
};

struct ServerModule {
    std::string_view name;
    // CREATE TABLE IF NOT EXISTS ...; run on every start.
    const char* schema = nullptr;
    // Fills a newly created database with the demo catalogue; run once, in
    // the transaction that created the schema.
    std::function<Result<void>(db::Connection&, const ServerSettings&)> seed;
    // Brings an older database's tables up to date and tidies them; run on
    // every start, after the schema, in the same transaction.
    std::function<Result<void>(db::Connection&, const ServerSettings&)> upgrade;
    std::function<void(IntentTable&)> registerIntents;
    // Paths other than "/Authenticate".
    std::function<void(RouteTable&, ServerContext&)> registerRoutes;
};

// Every module, in the order their schemas and seeds run.
std::span<const ServerModule> Modules();
