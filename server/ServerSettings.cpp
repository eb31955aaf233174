/*
 * Turns a TOML text into checked ServerSettings. Reading starts from the struct's defaults and
 * overwrites only the keys the text sets; the first bad value ends it with an error, while unknown
 * [server] keys become warnings. Tables of key names drive both the reading and the unknown-key
 * check, so a number or text added to its table is covered by both. The signing key and the
 * listening address are checked last, on their final values, after the fallback to the client's
 * key.
 */
#include "server/ServerSettings.h"

#include <fmt/format.h>
#include <toml++/toml.h>

#include <limits>

#include "platform/settings/Settings.h"
#include "platform/settings/UserDirs.h"
#include "platform/text/Ascii.h"

namespace {

// Pairs a TOML key with a function that returns the member to fill. A function is used because a
// pointer to a member of ServerSettings could not reach into the nested providers struct.
struct TextKey {
    const char* name;
    std::string& (*field)(ServerSettings&);
};

// The key's text is made from the member's name, so renaming a member also renames its setting in
// the file. The lambda captures nothing, which lets it convert to the plain function pointer in
// TextKey.
#define QM_SERVER_TEXT(name)                                             \
    TextKey {                                                            \
#name, [](ServerSettings & s) -> std::string& { return s.name; } \
    }
#define QM_PROVIDER_TEXT(name)                                                     \
    TextKey {                                                                      \
#name, [](ServerSettings & s) -> std::string& { return s.providers.name; } \
    }

const TextKey kServerTexts[] = {
    QM_SERVER_TEXT(bind),
    QM_SERVER_TEXT(db),
    QM_SERVER_TEXT(database_url),
    QM_SERVER_TEXT(signing_key),
    QM_SERVER_TEXT(admin_access_code),
    QM_SERVER_TEXT(public_url),
    QM_SERVER_TEXT(house_network_name),
};
const TextKey kProviderTexts[] = {
    QM_PROVIDER_TEXT(adgem_app_id),     QM_PROVIDER_TEXT(ayet_placement_id), QM_PROVIDER_TEXT(ayet_api_key),
    QM_PROVIDER_TEXT(offertoro_pub_id), QM_PROVIDER_TEXT(offertoro_app_id),  QM_PROVIDER_TEXT(offertoro_secret_key),
    QM_PROVIDER_TEXT(pollfish_api_key),
};

#undef QM_SERVER_TEXT
#undef QM_PROVIDER_TEXT

bool IsSigningKey(std::string_view key) {
    if (key.size() != 40) return false;
    for (char c : key)
        if (!ascii::IsAlnum(c)) return false;
    return true;
}

// A missing key is no error and leaves `out` as it was, which is how the defaults in
// ServerSettings survive. On failure `out` is untouched too.
Result<void> ReadText(const toml::table& table, std::string_view table_name, const char* key, std::string& out) {
    const toml::node* node = table.get(key);
    if (!node) return {};
    auto text = node->value<std::string>();
    if (!text) return Fail(fmt::format("{}.{} must be a text", table_name, key));
    // TOML can write a NUL as a Unicode escape, so a file that parses well may still carry one.
    if (text->find('\0') != std::string::npos)
        return Fail(fmt::format("{}.{} must not contain a NUL character", table_name, key));
    out = *text;
    return {};
}

// Both bounds are inclusive. The target is an int, so `most` must never exceed what an int holds:
// ReadServer casts without any further check.
struct NumberKey {
    const char* name;
    std::int64_t least, most;
    int ServerSettings::*field;
};
// A lower bound of 0 is given only where 0 has a meaning of its own, such as "choose by the cores"
// or "no video"; timeouts, limits and refill periods start at 1 or more. For example,
// request_timeout_ms = 50 fails with "server.request_timeout_ms must be a whole number from 100 to
// 600000".
const NumberKey kServerNumbers[] = {
    {"request_timeout_ms", 100, 600'000, &ServerSettings::request_timeout_ms},
    {"idle_timeout_ms", 100, 3'600'000, &ServerSettings::idle_timeout_ms},
    {"max_connections", 1, 1'000'000, &ServerSettings::max_connections},
    {"max_connections_per_address", 1, 1'000'000, &ServerSettings::max_connections_per_address},
    {"io_threads", 0, 256, &ServerSettings::io_threads},
    {"workers", 0, 256, &ServerSettings::workers},
    {"max_queued_requests", 1, 1'000'000, &ServerSettings::max_queued_requests},
    {"password_slots", 0, 1024, &ServerSettings::password_slots},
    {"password_wait_ms", 1, 60'000, &ServerSettings::password_wait_ms},
    {"login_account_failures", 1, 1'000'000, &ServerSettings::login_account_failures},
    {"login_account_refill_seconds", 1, 86'400, &ServerSettings::login_account_refill_seconds},
    {"login_address_failures", 1, 1'000'000, &ServerSettings::login_address_failures},
    {"login_address_refill_seconds", 1, 86'400, &ServerSettings::login_address_refill_seconds},
    {"session_idle_days", 1, 3650, &ServerSettings::session_idle_days},
    {"generated_offers", 0, 50'000, &ServerSettings::generated_offers},
    {"house_video_coins", 0, 1'000'000, &ServerSettings::house_video_coins},
    {"house_video_daily_cap", 0, 10'000, &ServerSettings::house_video_daily_cap},
    {"house_video_seconds", 1, 600, &ServerSettings::house_video_seconds},
};

bool IsNumberKey(std::string_view name) {
    for (const NumberKey& key : kServerNumbers)
        if (name == key.name) return true;
    return false;
}

// Reads the known keys first and looks for unknown ones last, so warnings are gathered only when
// every value was good. After a failure `s` may be partly filled; ParseServerSettings then returns
// the error and drops it.
Result<void> ReadServer(const toml::table& server, ServerSettings& s, std::vector<std::string>& warnings) {
    for (const NumberKey& key : kServerNumbers) {
        const toml::node* node = server.get(key.name);
        if (!node) continue;
        auto value = node->value<std::int64_t>();
        if (!value || *value < key.least || *value > key.most)
            return Fail(fmt::format("server.{} must be a whole number from {} to {}", key.name, key.least, key.most));
        s.*key.field = static_cast<int>(*value);
    }
    for (const TextKey& key : kServerTexts)
        if (auto read = ReadText(server, "server", key.name, key.field(s)); !read) return read;
    if (const toml::node* port = server.get("port")) {
        auto value = port->value<std::int64_t>();
        if (!value || *value < 0 || *value > 65535) return Fail("server.port must be a whole number from 0 to 65535");
        s.port = static_cast<int>(*value);
    }
    if (const toml::node* rounds = server.get("password_iterations")) {
        auto value = rounds->value<std::int64_t>();
        if (!value || *value < 1000 || *value > 10'000'000)
            return Fail("server.password_iterations must be a whole number from 1000 to 10000000");
        s.password_iterations = static_cast<int>(*value);
    }
    // Amounts and switches share one range, the non-negative 32-bit integers, although the members
    // are 64 bits wide. The result of EconomyMember() is dereferenced unchecked, so every name in
    // EconomyNames() needs a branch there.
    for (std::string_view name : EconomyNames()) {
        const toml::node* node = server.get(name);
        if (!node) continue;
        auto value = node->value<std::int64_t>();
        if (!value || *value < 0 || *value > std::numeric_limits<std::int32_t>::max())
            return Fail(fmt::format("server.{} must be a whole number from 0 to 2147483647", name));
        *EconomyMember(s.economy, name) = *value;
    }
    // A key read by hand above, as port and password_iterations are, must also be named here, or a
    // valid setting would be reported as unknown.
    for (auto& [key, value] : server) {
        std::string_view name = key.str();
        bool known = name == "port" || name == "password_iterations" || IsNumberKey(name) ||
                     EconomyMember(s.economy, name) != nullptr;
        for (const TextKey& text : kServerTexts) known = known || name == text.name;
        // The :? format quotes and escapes the name, so a key holding a line break still gives a
        // one-line warning.
        if (!known) warnings.push_back(fmt::format("unknown setting server.{:?} ignored", name));
    }
    return {};
}

Result<void> ReadProviders(const toml::table& providers, ServerSettings& s) {
    for (const TextKey& key : kProviderTexts)
        if (auto read = ReadText(providers, "providers", key.name, key.field(s)); !read) return read;
    // The client's own keys of this table (the base URLs) are not the server's
    // business; they are not warned about.
    return {};
}

}  // namespace

// The pointer leads into `e` and lives only as long as it does. Null means the name is no economy
// setting, which ReadServer also uses as its test for known keys. A new setting needs a branch
// here and an entry in EconomyNames().
std::int64_t* EconomyMember(EconomySettings& e, std::string_view name) {
    if (name == "coinValue") return &e.coinValue;
    if (name == "coinBuyValue") return &e.coinBuyValue;
    if (name == "tutorialOfferReward") return &e.tutorialOfferReward;
    if (name == "minimumPaypalTreshold") return &e.minimumPaypalTreshold;
    if (name == "enableAdgatemedia") return &e.enableAdgatemedia;
    if (name == "enableIronsrc") return &e.enableIronsrc;
    if (name == "enableAdgem") return &e.enableAdgem;
    if (name == "enableAyet") return &e.enableAyet;
    if (name == "enablePollfish") return &e.enablePollfish;
    if (name == "enableZelvora") return &e.enableZelvora;
    if (name == "coinsPerReferral") return &e.coinsPerReferral;
    return nullptr;
}

// Built once, on the first call. The views point at string literals, so they stay valid for the
// whole run.
const std::vector<std::string_view>& EconomyNames() {
    static const std::vector<std::string_view> names = {
        "coinValue",         "coinBuyValue",  "tutorialOfferReward", "minimumPaypalTreshold",
        "enableAdgatemedia", "enableIronsrc", "enableAdgem",         "enableAyet",
        "enablePollfish",    "enableZelvora", "coinsPerReferral",
    };
    return names;
}

Result<LoadedServerSettings> ParseServerSettings(std::string_view text, std::string_view origin) {
    toml::table root;
    // toml::parse_error derives from std::exception, so its handler must come first; otherwise the
    // line and column would be lost from the message.
    try {
        root = toml::parse(text, origin);
    } catch (const toml::parse_error& e) {
        const auto& at = e.source().begin;
        return Fail(fmt::format("{}:{}:{}: {}", origin, at.line, at.column, e.description()));
    } catch (const std::exception& e) {
        return Fail(fmt::format("{}: could not be read: {}", origin, e.what()));
    }
    LoadedServerSettings loaded;
    ServerSettings& s = loaded.settings;
    if (const toml::node* server = root.get("server")) {
        if (!server->is_table()) return Fail("server must be a table");
        if (auto read = ReadServer(*server->as_table(), s, loaded.warnings); !read) return Failure(read.error());
    }
    if (const toml::node* providers = root.get("providers")) {
        if (!providers->is_table()) return Fail("providers must be a table");
        if (auto read = ReadProviders(*providers->as_table(), s); !read) return Failure(read.error());
    }
    // A client settings file names the same key under [backend].
    if (s.signing_key.empty())
        if (const toml::node* key = root.at_path("backend.signing_key").node())
            if (auto value = key->value<std::string>()) s.signing_key = *value;
    // Runs even when the text has no [server] table, so a signing key is required from one of the
    // two places. A key set under [server] wins, even over a valid one under [backend].
    if (!IsSigningKey(s.signing_key)) return Fail("server.signing_key must be 40 ASCII letters and digits");
    // The default is a loopback address, so this fails only when the file sets bind to an empty
    // text.
    if (s.bind.empty()) return Fail("server.bind must name an address");
    // One trailing slash is dropped, "host/" becoming "host", so that a path beginning with a
    // slash can be appended.
    if (!s.public_url.empty() && s.public_url.back() == '/') s.public_url.pop_back();
    return loaded;
}

// The path doubles as the origin, so a syntax error reads as path:line:column: description.
Result<LoadedServerSettings> LoadServerSettingsFile(const std::string& path) {
    auto text = ReadSettingsText(path);
    if (!text) return Failure(text.error());
    return ParseServerSettings(*text, path);
}

std::string DefaultDatabasePath() {
    std::string base = UserBaseDir("XDG_DATA_HOME", ".local/share");
    // Without a base directory the database is a file in the current working directory.
    if (base.empty()) return "backend.db";
    return base + "/quillmark-server/backend.db";
}

std::string DatabaseOf(const ServerSettings& settings) {
    if (!settings.database_url.empty()) return settings.database_url;
    return settings.db.empty() ? DefaultDatabasePath() : settings.db;
}
