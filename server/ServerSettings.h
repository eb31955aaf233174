#pragma once
// The local backend's settings, read from one TOML file: the [server] table
// (where it listens, its database, the signing key, the admin access code,
// the economy and the provider switches) and the [providers] credentials it
// checks on the feed requests. The client's settings file may be given as is:
// its other tables are ignored. An unknown key of these two tables is a
// warning; a malformed value is an error naming its key.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"

// The values the backend sends with every login and update check. Their wire
// names are the members' names; `admin set` and the database use them too.
struct EconomySettings {
    std::int64_t coinValue = 1000;              // coins per US dollar when spending
    std::int64_t coinBuyValue = 1000;           // coins per US dollar of provider payout
    std::int64_t tutorialOfferReward = 500;     // coins for the tutorial offer
    std::int64_t minimumPaypalTreshold = 5000;  // smallest PayPal payout, in coins
    std::int64_t coinsPerReferral = 50;         // hundredths of a US dollar per referred user
    std::int64_t enableAdgatemedia = 1;
    std::int64_t enableIronsrc = 1;
    std::int64_t enableAdgem = 1;
    std::int64_t enableAyet = 1;
    std::int64_t enablePollfish = 1;
    std::int64_t enableZelvora = 1;
};

struct ServerSettings {
    std::string bind = "127.0.0.1";
    int port = 8340;
    std::string db;  // empty: $XDG_DATA_HOME/quillmark-server/backend.db
    // A postgresql:// URL: the database many server processes share, used
    // instead of `db` when set.
    std::string database_url;
    std::string signing_key;        // 40 ASCII letters and digits, the client's backend.signing_key
    std::string admin_access_code;  // empty: "intent=test" is always refused
    // The address clients reach this server at, used in the links it hands
    // out (pictures, the conversion handler). Empty: http://BIND:PORT.
    std::string public_url;
    // PBKDF2-HMAC-SHA256 rounds for stored passwords (new ones; each stored
    // hash names its own count, so a change never locks anyone out).
    int password_iterations = 100000;
    // The HTTP layer's limits. A request's head and body must arrive within
    // request_timeout_ms of its first byte; a kept-alive connection may wait
    // idle_timeout_ms for its next request. A connection over either
    // connection limit is closed at once. Workers run the handlers; a request
    // that finds max_queued_requests waiting is answered 503. 0 threads: as
    // many I/O loops as cores, twice as many workers (at most 64).
    int request_timeout_ms = 10000;
    int idle_timeout_ms = 5000;
    int max_connections = 10000;
    int max_connections_per_address = 2000;
    int io_threads = 0;
    int workers = 0;
    int max_queued_requests = 4096;
    // At most this many password hashes run at once; 0: half the cores (at
    // least one). A request that finds no free slot within
    // password_wait_ms is answered as a server error.
    int password_slots = 0;
    int password_wait_ms = 2000;
    // Failed logins, as token buckets: an account may fail this many times
    // from one address, then once per refill period; an address may fail this
    // many times over all accounts, then once per its period. Over the limit
    // the answer is "invalidCredentials" without hashing.
    int login_account_failures = 5;
    int login_account_refill_seconds = 10;
    int login_address_failures = 20;
    int login_address_refill_seconds = 1;
    // A session not used for this long is refused and removed.
    int session_idle_days = 30;
    // Made-up offers each provider feed serves after its catalogue (0 to
    // 50000), the same for the same count; `admin generate-offers` overrides it.
    int generated_offers = 0;
    // The house ad network's rewarded video: the coins a completed view
    // earns (0: the network has no video), at most this many credited views
    // per user and UTC day, and the video's length, the shortest view it
    // credits. The network's name is the provider of its history rows.
    int house_video_coins = 25;
    int house_video_daily_cap = 5;
    int house_video_seconds = 15;
    std::string house_network_name = "Quillmark Ads";
    EconomySettings economy;
    struct Providers {
        std::string adgem_app_id;
        std::string ayet_placement_id, ayet_api_key;
        std::string offertoro_pub_id, offertoro_app_id, offertoro_secret_key;
        std::string pollfish_api_key;
    } providers;
};

struct LoadedServerSettings {
    ServerSettings settings;
    std::vector<std::string> warnings;
};

// Parses the text of a settings file; `origin` names it in messages.
Result<LoadedServerSettings> ParseServerSettings(std::string_view toml, std::string_view origin);
Result<LoadedServerSettings> LoadServerSettingsFile(const std::string& path);

// The economy member of that wire name, or null.
std::int64_t* EconomyMember(EconomySettings& economy, std::string_view name);
// Every economy wire name, in the order the login response lists them.
const std::vector<std::string_view>& EconomyNames();

// $XDG_DATA_HOME/quillmark-server/backend.db (else ~/.local/share/...).
std::string DefaultDatabasePath();

// What the server opens: `database_url`, else `db`, else the default path.
std::string DatabaseOf(const ServerSettings& settings);
