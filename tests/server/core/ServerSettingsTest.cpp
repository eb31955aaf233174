/*
 * Checks how settings text becomes a ServerSettings: which values are taken, which defaults stay,
 * what is only warned about and what makes the load fail. Most tests pass a short text to
 * ParseServerSettings, together with a name for its source that error messages can quote. The last
 * one goes through LoadServerSettingsFile to cover reading from disk. A successful load carries
 * both the settings and the warnings, while a failed one carries only an error message.
 */
#include <gtest/gtest.h>

#include "server/ExampleServerSettings.h"
#include "server/ServerSettings.h"

namespace {

constexpr const char* kKey = "devKey0000000000000000000000000000000001";

// A signing key is required, so every text meant to get past that check starts with one. The rest
// lands in the [server] table until it opens a table of its own, as "[providers]" does below.
std::string WithKey(const std::string& rest) {
    return std::string("[server]\nsigning_key = \"") + kKey + "\"\n" + rest;
}

TEST(ServerSettings, TheShippedExampleParsesWithoutWarnings) {
    auto loaded = ParseServerSettings(ExampleServerSettingsText(), "example");
    ASSERT_TRUE(loaded) << loaded.error().message;
    EXPECT_TRUE(loaded->warnings.empty());
    EXPECT_EQ(loaded->settings.bind, "127.0.0.1");
    EXPECT_EQ(loaded->settings.port, 8340);
    EXPECT_EQ(loaded->settings.admin_access_code, "");
    EXPECT_EQ(loaded->settings.economy.coinValue, 1000);
    EXPECT_EQ(loaded->settings.providers.pollfish_api_key, "dev-pollfish-api-key");
}

TEST(ServerSettings, ValuesOverrideTheDefaults) {
    auto loaded =
        ParseServerSettings(WithKey("port = 0\ncoinValue = 250\nenableAyet = 0\npublic_url = \"http://h:1/\"\n"
                                    "session_idle_days = 7\nlogin_address_failures = 3\n"
                                    "house_video_coins = 0\nhouse_video_daily_cap = 9\nhouse_video_seconds = 30\n"
                                    "house_network_name = \"Ads\"\n"
                                    "[providers]\nadgem_app_id = \"app\"\nadgem_base_url = \"x\"\n"),
                            "t");
    ASSERT_TRUE(loaded) << loaded.error().message;
    EXPECT_EQ(loaded->settings.port, 0);
    EXPECT_EQ(loaded->settings.economy.coinValue, 250);
    EXPECT_EQ(loaded->settings.economy.enableAyet, 0);
    EXPECT_EQ(loaded->settings.economy.enableAdgem, 1);
    EXPECT_EQ(loaded->settings.public_url, "http://h:1");
    EXPECT_EQ(loaded->settings.providers.adgem_app_id, "app");
    EXPECT_EQ(loaded->settings.session_idle_days, 7);
    EXPECT_EQ(loaded->settings.login_address_failures, 3);
    EXPECT_EQ(loaded->settings.house_video_coins, 0);
    EXPECT_EQ(loaded->settings.house_video_daily_cap, 9);
    EXPECT_EQ(loaded->settings.house_video_seconds, 30);
    EXPECT_EQ(loaded->settings.house_network_name, "Ads");
    // The client's own provider keys are not the server's concern.
    EXPECT_TRUE(loaded->warnings.empty());
}

// There is no [server] table in this text, so the key has to be found under [backend].
TEST(ServerSettings, AClientSettingsFileGivesItsSigningKey) {
    auto loaded =
        ParseServerSettings(std::string("[backend]\nsigning_key = \"") + kKey + "\"\n[app]\nlocale = \"\"\n", "c");
    ASSERT_TRUE(loaded) << loaded.error().message;
    EXPECT_EQ(loaded->settings.signing_key, kKey);
}

// A misspelt key does not stop the load. It is reported by name in a warning, and the other
// settings still apply.
TEST(ServerSettings, AnUnknownServerKeyIsAWarning) {
    auto loaded = ParseServerSettings(WithKey("colour = \"red\"\n"), "t");
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->warnings.size(), 1u);
    EXPECT_NE(loaded->warnings[0].find("colour"), std::string::npos);
}

TEST(ServerSettings, MalformedValuesNameTheirKey) {
    struct Case {
        std::string text;
        const char* key;
    };
    // The rows cover a missing or too short key, wrong types and values outside a range. For
    // example, 70000 is above the highest port, 65535, and 3000000000 does not fit a signed 32-bit
    // integer. The last row is broken TOML with no key to blame, so its error must give the source
    // name and line instead: "t:1".
    const Case cases[] = {
        {"[server]\n", "signing_key"},
        {"[server]\nsigning_key = \"short\"\n", "signing_key"},
        {WithKey("port = 70000\n"), "port"},
        {WithKey("port = \"80\"\n"), "port"},
        {WithKey("coinValue = -1\n"), "coinValue"},
        {WithKey("coinValue = 1.5\n"), "coinValue"},
        {WithKey("enableAdgem = 3000000000\n"), "enableAdgem"},
        {WithKey("password_wait_ms = 0\n"), "password_wait_ms"},
        {WithKey("password_slots = -1\n"), "password_slots"},
        {WithKey("login_account_failures = \"5\"\n"), "login_account_failures"},
        {WithKey("session_idle_days = 0\n"), "session_idle_days"},
        {WithKey("session_idle_days = 4000\n"), "session_idle_days"},
        {WithKey("admin_access_code = 5\n"), "admin_access_code"},
        {WithKey("house_video_coins = -1\n"), "house_video_coins"},
        {WithKey("house_video_daily_cap = 10001\n"), "house_video_daily_cap"},
        {WithKey("house_video_seconds = 0\n"), "house_video_seconds"},
        {WithKey("house_network_name = 7\n"), "house_network_name"},
        {WithKey("bind = \"\"\n"), "bind"},
        {WithKey("[providers]\nayet_api_key = 1\n"), "ayet_api_key"},
        {"[server\n", "t:1"},
    };
    for (const Case& c : cases) {
        auto loaded = ParseServerSettings(c.text, "t");
        // This must be the fatal form, because error() below may only be read when the load
        // failed.
        ASSERT_FALSE(loaded) << c.text;
        EXPECT_NE(loaded.error().message.find(c.key), std::string::npos) << loaded.error().message;
    }
}

TEST(ServerSettings, OnlyARegularFileIsRead) {
    // QM_SOURCE_DIR is itself a directory, which makes it a path that exists but must be refused.
    auto directory = LoadServerSettingsFile(QM_SOURCE_DIR);
    ASSERT_FALSE(directory);
    EXPECT_NE(directory.error().message.find("not a regular file"), std::string::npos) << directory.error().message;
    auto example = LoadServerSettingsFile(std::string(QM_SOURCE_DIR) + "/server.example.toml");
    ASSERT_TRUE(example) << example.error().message;
    EXPECT_EQ(example->settings.port, 8340);
}

}  // namespace
