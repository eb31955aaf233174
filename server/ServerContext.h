#pragma once
// What every request handler of the local backend works with.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "net/StringValidator.h"
#include "server/ServerSettings.h"
#include "server/core/LoginLimiter.h"
#include "server/core/PasswordWork.h"
#include "server/db/Database.h"

class ServerLog;

struct ServerContext {
    const ServerSettings& settings;
    db::Pool& pool;
    ServerLog& log;
    const StringValidator& validator;  // the signing key; no culture
    // The base address the links the server hands out start with
    // (settings.public_url, else http://BIND:PORT once the port is known).
    std::string publicUrl;
    // Unix seconds.
    std::function<std::int64_t()> now;
    // Made from the settings above, so whoever builds the context names only
    // the members before.
    PasswordWork passwords{settings.password_slots, std::chrono::milliseconds(settings.password_wait_ms)};
    LoginLimiter logins{settings};
};
