/*
 * Feeds TOML text to ParseSettings and files to LoadSettingsFile, then compares the stored fields,
 * the warnings or the exact error message. Cases mostly start from one table of valid entries:
 * With changes or drops a single key, Render turns the entries into text, and ErrorOf reduces the
 * outcome to one string. Because the rest of the file stays valid, an error can be pinned to the
 * key under test. The value tables for bad and good input run through parameterized fixtures, so a
 * new case is usually one more row. No state is shared between tests, as each builds its own
 * entries.
 */
#include "platform/settings/Settings.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "unit/platform/storage/TempDir.h"

namespace {

// A valid file as data, so each case can drop or replace one value.
struct Entry {
    // Split at the first dot by Render, so the table part must not contain a dot itself.
    std::string key;    // "table.key"
    // Pasted unquoted after the equals sign: a text must bring its own quotes, while 30 stays a
    // number. This is what lets a case put a value of the wrong type in the file.
    std::string value;  // TOML text of the value
};

// Holds 32 keys: the 23 in kRequired plus the 9 that OptionalKeysMayBeAbsent removes. A new
// setting belongs here and in one of those two lists. Entries of one table must stay next to each
// other, because Render writes a header whenever the table changes and TOML rejects a table
// defined twice. Theme and video length differ from the defaults on purpose of the checks below:
// "dark" against "light", 30 against 15.
std::vector<Entry> ValidEntries() {
    return {
        {"backend.base_url", R"("http://127.0.0.1:8340")"},
        {"backend.signing_key", R"("0123456789abcdefghijABCDEFGHIJ0123456789")"},
        {"backend.ca_file", R"("")"},
        {"identity.ip_lookup_url", R"("http://127.0.0.1:8340/ip")"},
        {"providers.adgem_base_url", R"("http://127.0.0.1:8340")"},
        {"providers.adgem_app_id", R"("adgem-app")"},
        {"providers.ayet_base_url", R"("http://127.0.0.1:8340")"},
        {"providers.ayet_placement_id", R"("ayet-placement")"},
        {"providers.ayet_api_key", R"("ayet-key")"},
        {"providers.offertoro_base_url", R"("http://127.0.0.1:8340")"},
        {"providers.offertoro_pub_id", R"("toro-pub")"},
        {"providers.offertoro_app_id", R"("toro-app")"},
        {"providers.offertoro_secret_key", R"("toro-secret")"},
        {"providers.pollfish_base_url", R"("http://127.0.0.1:8340")"},
        {"providers.pollfish_api_key", R"("pollfish-key")"},
        {"providers.pollfish_test_device_id", R"("")"},
        {"ads.ironsource_app_key", R"("1a2b3c4d")"},
        {"ads.banner_placement_id", R"("DefaultBanner")"},
        {"ads.house_banner_url", R"("http://127.0.0.1:8340/img/banner.png")"},
        {"ads.rewarded_video_seconds", "30"},
        {"ads.house_offerwall_url", R"("http://127.0.0.1:8340/offerwall")"},
        {"admin.access_code", R"("")"},
        {"links.terms_of_service", R"("https://example.org/terms")"},
        {"links.instagram", R"("https://example.org/instagram")"},
        {"links.tiktok", R"("https://example.org/tiktok")"},
        {"links.support_email", R"("mailto:support@example.org")"},
        {"links.store_listing", R"("https://example.org/store")"},
        {"app.data_dir", R"("")"},
        {"app.locale", R"("")"},
        {"app.theme", R"("dark")"},
        {"app.window_width", "420"},
        {"app.window_height", "860"},
    };
}

// Renders entries as TOML, one table header per change of table.
std::string Render(const std::vector<Entry>& entries) {
    // The current table starts out empty, which no entry matches, so the first entry gets its
    // header too.
    std::string out, table;
    for (const auto& e : entries) {
        // For "backend.base_url" the dot is at index 7, so t is "backend" and the key name further
        // down starts at index 8, giving "base_url".
        std::string t = e.key.substr(0, e.key.find('.'));
        if (t != table) {
            out += "[" + t + "]\n";
            table = t;
        }
        out += e.key.substr(t.size() + 1) + " = " + e.value + "\n";
    }
    // A table whose entries were all removed leaves no header behind, so dropping entries also
    // tests absent tables.
    return out;
}

// The valid file with one key changed (or removed when value is nullopt).
std::string With(const std::string& key, std::optional<std::string> value) {
    // A fresh copy for each call, so one case can't affect the next.
    auto entries = ValidEntries();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->key != key) continue;
        if (value)
            it->value = *value;
        else
            entries.erase(it);
        // Leaves the loop at once: after erase the iterator is invalid, and advancing it would be
        // undefined behaviour.
        return Render(entries);
    }
    // A mistyped key would otherwise test the unchanged valid file. ADD_FAILURE marks the test as
    // failed without stopping it, so the caller still gets a string back, an empty one.
    ADD_FAILURE() << "no such key in the valid file: " << key;
    return {};
}

// Folds success and failure into one string, so a single EXPECT_EQ checks both that the text was
// refused and why. Input that is wrongly accepted shows up as "(accepted)" in the failure output.
std::string ErrorOf(const std::string& text) {
    auto r = ParseSettings(text, "test.toml");
    // The explicit std::string gives both branches of the conditional a common type.
    return r ? std::string("(accepted)") : r.error().message;
}

// Also the baseline for the other cases: if the unchanged entries were refused or gave warnings,
// an error seen after one change would prove little about that change.
TEST(Settings, ValidFileFillsEveryField) {
    auto r = ParseSettings(Render(ValidEntries()), "test.toml");
    // Must be an ASSERT, since the lines below reach into the result, which holds settings only on
    // success.
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_TRUE(r->warnings.empty());
    // Refers into r, so r has to outlive it.
    const Settings& s = r->settings;
    EXPECT_EQ(s.backend.base_url, "http://127.0.0.1:8340");
    EXPECT_EQ(s.backend.signing_key, "0123456789abcdefghijABCDEFGHIJ0123456789");
    EXPECT_EQ(s.identity.ip_lookup_url, "http://127.0.0.1:8340/ip");
    EXPECT_EQ(s.providers.offertoro_secret_key, "toro-secret");
    // An empty text is a legal value for this key, though kRequired lists it: the key must be
    // present, but it may be empty.
    EXPECT_EQ(s.providers.pollfish_test_device_id, "");
    EXPECT_EQ(s.ads.ironsource_app_key, "1a2b3c4d");
    EXPECT_EQ(s.ads.house_banner_url, "http://127.0.0.1:8340/img/banner.png");
    EXPECT_EQ(s.ads.rewarded_video_seconds, 30);
    EXPECT_EQ(s.ads.house_offerwall_url, "http://127.0.0.1:8340/offerwall");
    EXPECT_EQ(s.links.support_email, "mailto:support@example.org");
    EXPECT_EQ(s.links.store_listing, "https://example.org/store");
    EXPECT_EQ(s.app.theme, "dark");
    EXPECT_EQ(s.app.window_width, 420);
    EXPECT_EQ(s.app.window_height, 860);
}

// Keys without a default. Each is tried once missing and once as a number, so every key here must
// also exist in ValidEntries and hold a text; a required number would need its own type check.
const char* const kRequired[] = {
    "backend.base_url",          "backend.signing_key",       "identity.ip_lookup_url",
    "providers.adgem_base_url",  "providers.adgem_app_id",    "providers.ayet_base_url",
    "providers.ayet_placement_id", "providers.ayet_api_key",  "providers.offertoro_base_url",
    "providers.offertoro_pub_id", "providers.offertoro_app_id", "providers.offertoro_secret_key",
    "providers.pollfish_base_url", "providers.pollfish_api_key", "providers.pollfish_test_device_id",
    "ads.ironsource_app_key",    "ads.banner_placement_id",   "ads.house_banner_url",
    "links.terms_of_service",    "links.instagram",           "links.tiktok",
    "links.support_email",       "links.store_listing",
};

// For "backend.base_url" the expected message is "test.toml: backend.base_url: missing": source
// name, full key, problem. EXPECT rather than ASSERT lets the loop go on and report every failing
// key in one run.
TEST(Settings, EachRequiredKeyMissingIsNamed) {
    for (const char* key : kRequired)
        EXPECT_EQ(ErrorOf(With(key, std::nullopt)), fmt::format("test.toml: {}: missing", key));
}

// 42 is valid TOML, so the file parses and the refusal has to come from the type check of that
// key.
TEST(Settings, EachRequiredKeyOfTheWrongTypeIsNamed) {
    for (const char* key : kRequired)
        EXPECT_EQ(ErrorOf(With(key, "42")), fmt::format("test.toml: {}: expected a text", key));
}

// Removes the whole admin and app tables, so this covers missing tables as well as missing keys.
// The backend and ads tables stay, with their required keys.
TEST(Settings, OptionalKeysMayBeAbsent) {
    auto entries = ValidEntries();
    // Compares full keys, so a rename in ValidEntries has to be repeated here, or the key would
    // stay in the file and its default would go untested.
    std::erase_if(entries, [](const Entry& e) {
        return e.key == "backend.ca_file" || e.key == "admin.access_code" || e.key == "app.data_dir" ||
               e.key == "app.locale" || e.key == "app.theme" || e.key == "app.window_width" ||
               e.key == "app.window_height" || e.key == "ads.rewarded_video_seconds" ||
               e.key == "ads.house_offerwall_url";
    });
    auto r = ParseSettings(Render(entries), "test.toml");
    ASSERT_TRUE(r) << r.error().message;
    // Without its keys the house network plays 15-second videos and has no offerwall.
    EXPECT_EQ(r->settings.ads.rewarded_video_seconds, 15);
    // Absent and explicitly empty end the same way: the good values below store "" for this key as
    // well.
    EXPECT_EQ(r->settings.ads.house_offerwall_url, "");
    EXPECT_EQ(r->settings.admin.access_code, "");
    EXPECT_EQ(r->settings.app.theme, "light");
    // The defaults equal the values in ValidEntries, but those entries were removed above, so 420
    // and 860 can't have come from the text.
    EXPECT_EQ(r->settings.app.window_width, 420);
    EXPECT_EQ(r->settings.app.window_height, 860);
}

// Five keys vanish with the table, yet one message comes back. It names the first key in checking
// order, not the table.
TEST(Settings, MissingTableReportsItsFirstKey) {
    auto entries = ValidEntries();
    std::erase_if(entries, [](const Entry& e) { return e.key.starts_with("links."); });
    EXPECT_EQ(ErrorOf(Render(entries)), "test.toml: links.terms_of_service: missing");
}

// The file has two faults of different kinds: an early key with a bad value and a late key that is
// missing. The early one is reported, so values are judged in the same order as presence; a first
// pass over all keys for presence would have named links.tiktok.
TEST(Settings, FirstErrorInKeyOrderWins) {
    auto entries = ValidEntries();
    std::erase_if(entries, [](const Entry& e) { return e.key == "links.tiktok"; });
    for (auto& e : entries)
        if (e.key == "backend.signing_key") e.value = R"("short")";
    EXPECT_EQ(ErrorOf(Render(entries)), "test.toml: backend.signing_key: must be 40 letters and digits");
}

// One row: the key to change, the TOML text to give it, and the part of the message that follows
// the key.
struct BadValue {
    const char* key;
    const char* value;  // TOML text
    const char* problem;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadValue. Without it a failing case would be shown as the raw bytes of three pointers.
void PrintTo(const BadValue& c, std::ostream* os) { *os << c.key << " = " << c.value; }

// Empty fixture: it exists to tie the parameter type to the test below and its list of cases.
class SettingsBadValue : public testing::TestWithParam<BadValue> {};

// Exact equality covers three things: the text is refused, the changed key is named, and nothing
// follows the problem text.
TEST_P(SettingsBadValue, IsOneErrorNamingTheKey) {
    const auto& c = GetParam();
    EXPECT_EQ(ErrorOf(With(c.key, c.value)), fmt::format("test.toml: {}: {}", c.key, c.problem));
}

// Length and alphabet share one message, so 39 or 41 characters, a hyphen and an accented letter
// all end here. The accented case takes 38 ASCII characters plus a two-byte letter, 40 bytes in
// all, so a check of the byte length alone would let it through.
constexpr const char* kSigning = "must be 40 letters and digits";
// Tested with uppercase digits, with seven characters and with a "g", each breaking one part of
// the rule.
constexpr const char* kAppKey = "must be 8 lowercase hexadecimal characters";
constexpr const char* kScheme = "must be an http:// or https:// address";
// The exception depends on the whole host: "127.0.0.1.example.org" merely starts like a loopback
// address and is refused, and so is [::2], one off from ::1.
constexpr const char* kHttps = "must be an https:// address (plain http:// only to 127.0.0.1, ::1 or localhost)";
// Covers a missing, doubled or leading @, an empty domain label as in "example..org", a space, and
// a web address in place of a mail address.
constexpr const char* kEmail = "must be an e-mail address (name@example.org or mailto:name@example.org)";
// Both ends are included: 199 and 4001 fail here, while 200 and 4000 are among the good values.
constexpr const char* kSize = "must be between 200 and 4000";

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsBadValue,
    testing::Values(
        BadValue{"backend.signing_key", R"("0123456789abcdefghijABCDEFGHIJ012345678")", kSigning},    // 39
        BadValue{"backend.signing_key", R"("0123456789abcdefghijABCDEFGHIJ01234567890")", kSigning},  // 41
        BadValue{"backend.signing_key", R"("0123456789abcdefghijABCDEFGHIJ01234567-9")", kSigning},
        BadValue{"backend.signing_key", R"("0123456789abcdefghijABCDEFGHIJ01234567é")", kSigning},  // 40 bytes
        BadValue{"backend.signing_key", R"("")", kSigning},
        BadValue{"ads.ironsource_app_key", R"("1A2B3C4D")", kAppKey},
        BadValue{"ads.ironsource_app_key", R"("1a2b3c4")", kAppKey},
        BadValue{"ads.ironsource_app_key", R"("1a2b3c4g")", kAppKey},
        BadValue{"ads.ironsource_app_key", "0x1a2b3c4d", "expected a text"},
        BadValue{"backend.base_url", R"("")", kScheme},
        BadValue{"backend.base_url", R"("127.0.0.1:8340")", kScheme},
        BadValue{"backend.base_url", R"("ftp://127.0.0.1")", kScheme},
        BadValue{"backend.base_url", R"("http://")", "has no host"},
        BadValue{"backend.base_url", R"("http://:8340")", "has no host"},
        BadValue{"backend.base_url", R"("http://example.org")", kHttps},
        BadValue{"backend.base_url", R"("http://127.0.0.1.example.org")", kHttps},
        BadValue{"backend.base_url", R"("http://[::2]:8340")", kHttps},
        BadValue{"backend.base_url", R"("http://[zz]:8340")", "has a malformed host"},
        BadValue{"backend.base_url", R"("https://exa%6dple.org")", "has a malformed host"},
        BadValue{"backend.base_url", R"("https://example.org:0")", "has a malformed port"},
        BadValue{"backend.base_url", R"("https://example.org:65536")", "has a malformed port"},
        BadValue{"backend.base_url", R"("https://example.org:")", "has a malformed port"},
        BadValue{"backend.base_url", R"("https://example.org:80a")", "has a malformed port"},
        BadValue{"backend.base_url", R"("https://user:pw@example.org")", "must not carry a user name or password"},
        BadValue{"backend.base_url", R"("https://example.org /x")", "must not contain spaces or control characters"},
        BadValue{"backend.base_url", R"("https://example.org/?a=1")",
                 "must not have a query or fragment (paths are added to it)"},
        BadValue{"providers.pollfish_base_url", R"("http://example.org")", kHttps},
        BadValue{"providers.adgem_base_url", R"("adgem.example.org")", kScheme},
        BadValue{"identity.ip_lookup_url", R"("http://example.org/ip")", kHttps},
        BadValue{"ads.house_banner_url", R"("http://10.0.0.1/img/banner.png")", kHttps},
        BadValue{"links.instagram", "\"javascript:alert(1)\"", kScheme},
        BadValue{"links.tiktok", R"("")", kScheme},
        BadValue{"links.support_email", R"("support")", kEmail},
        BadValue{"links.support_email", R"("mailto:")", kEmail},
        BadValue{"links.support_email", R"("a@@example.org")", kEmail},
        BadValue{"links.support_email", R"("@example.org")", kEmail},
        BadValue{"links.support_email", R"("a@example..org")", kEmail},
        BadValue{"links.support_email", R"("https://example.org/support")", kEmail},
        BadValue{"links.support_email", R"("a b@example.org")", kEmail},
        BadValue{"providers.adgem_app_id", R"("app\u0000id")", "must not contain a NUL character"},
        BadValue{"admin.access_code", "1234", "expected a text"},
        BadValue{"app.data_dir", "false", "expected a text"},
        BadValue{"app.theme", R"("Dark")", R"(must be "light" or "dark")"},
        BadValue{"app.theme", R"("")", R"(must be "light" or "dark")"},
        BadValue{"app.theme", "true", "expected a text"},
        BadValue{"app.window_width", "199", kSize},
        BadValue{"app.window_height", "4001", kSize},
        BadValue{"app.window_width", R"("420")", "expected a whole number"},
        BadValue{"app.window_width", "420.0", "expected a whole number"},
        BadValue{"ads.rewarded_video_seconds", "-1", "must be between 0 and 600"},
        BadValue{"ads.rewarded_video_seconds", "601", "must be between 0 and 600"},
        BadValue{"ads.rewarded_video_seconds", R"("15")", "expected a whole number"},
        BadValue{"ads.house_offerwall_url", R"("127.0.0.1:8340/offerwall")", kScheme},
        BadValue{"ads.house_offerwall_url", R"("https://user:pw@example.org/wall")",
                 "must not carry a user name or password"},
        BadValue{"ads.house_offerwall_url", "1", "expected a text"}));

// Like BadValue, but with the expected stored form, since some values are normalised while
// loading.
struct GoodValue {
    const char* key;
    const char* value;   // TOML text
    const char* stored;  // what the field holds afterwards
};

void PrintTo(const GoodValue& c, std::ostream* os) { *os << c.key << " = " << c.value; }

class SettingsGoodValue : public testing::TestWithParam<GoodValue> {};

// Lets the good cases name a field by its key. Numbers come back as decimal text so that one
// comparison serves both types. It knows just the keys those cases use: a row with another key
// needs a branch here too.
std::string FieldOf(const Settings& s, std::string_view key) {
    if (key == "backend.base_url") return s.backend.base_url;
    if (key == "identity.ip_lookup_url") return s.identity.ip_lookup_url;
    if (key == "ads.house_banner_url") return s.ads.house_banner_url;
    if (key == "links.instagram") return s.links.instagram;
    if (key == "links.support_email") return s.links.support_email;
    if (key == "providers.ayet_api_key") return s.providers.ayet_api_key;
    if (key == "app.window_width") return std::to_string(s.app.window_width);
    if (key == "app.window_height") return std::to_string(s.app.window_height);
    if (key == "ads.rewarded_video_seconds") return std::to_string(s.ads.rewarded_video_seconds);
    if (key == "ads.house_offerwall_url") return s.ads.house_offerwall_url;
    // Without this, a key lacking a branch would return "" and could pass by accident in a row
    // that expects an empty text.
    ADD_FAILURE() << "FieldOf does not know " << key;
    return {};
}

TEST_P(SettingsGoodValue, IsAccepted) {
    const auto& c = GetParam();
    auto r = ParseSettings(With(c.key, c.value), "test.toml");
    ASSERT_TRUE(r) << r.error().message;
    // FieldOf returns a std::string, so this compares contents although c.stored is a plain
    // pointer.
    EXPECT_EQ(FieldOf(r->settings, c.key), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsGoodValue,
    testing::Values(GoodValue{"backend.base_url", R"("http://localhost:8340")", "http://localhost:8340"},
                    GoodValue{"backend.base_url", R"("http://LocalHost")", "http://LocalHost"},
                    GoodValue{"backend.base_url", R"("http://127.45.0.9:1")", "http://127.45.0.9:1"},
                    GoodValue{"backend.base_url", R"("http://[::1]:8340")", "http://[::1]:8340"},
                    GoodValue{"backend.base_url", R"("HTTPS://api.example.org")", "HTTPS://api.example.org"},
                    // The code appends "/Authenticate": a trailing slash would double it.
                    GoodValue{"backend.base_url", R"("https://example.org/")", "https://example.org"},
                    GoodValue{"backend.base_url", R"("https://example.org/api//")", "https://example.org/api"},
                    GoodValue{"identity.ip_lookup_url", R"("https://example.org/ip?format=json")",
                              "https://example.org/ip?format=json"},
                    GoodValue{"ads.house_banner_url", R"("https://cdn.example.org/b.png")",
                              "https://cdn.example.org/b.png"},
                    // Links carry no token: plain http to any host is fine.
                    GoodValue{"links.instagram", R"("http://example.org/x")", "http://example.org/x"},
                    GoodValue{"links.support_email", R"("support@example.org")", "mailto:support@example.org"},
                    GoodValue{"links.support_email", R"("MAILTO:help@example.org?subject=Hi")",
                              "mailto:help@example.org?subject=Hi"},
                    GoodValue{"providers.ayet_api_key", R"("")", ""},
                    GoodValue{"app.window_width", "200", "200"},
                    GoodValue{"app.window_height", "4000", "4000"},
                    GoodValue{"ads.rewarded_video_seconds", "0", "0"},
                    GoodValue{"ads.rewarded_video_seconds", "600", "600"},
                    GoodValue{"ads.house_offerwall_url", R"("")", ""},
                    // Opened in the browser, never sent a token: any host.
                    GoodValue{"ads.house_offerwall_url", R"("http://wall.example.org/o?x=1")",
                              "http://wall.example.org/o?x=1"}));

// Unknown names don't stop loading. An unknown table is reported once, by its own name: "extra"
// appears, "extra.anything" does not.
TEST(Settings, UnknownTablesAndKeysAreWarningsNamingThem) {
    std::string text = Render(ValidEntries()) +
                       "[extra]\nanything = 1\n"
                       "[providers.nested]\nx = 1\n";
    // 12 is the length of "[providers]" plus its newline, so the two keys land directly under that
    // header and belong to that table. The second is a quoted key that contains a real newline
    // after parsing.
    text.insert(text.find("[providers]\n") + 12, "foo = \"bar\"\n\"evil\\nkey\" = 1\n");
    auto r = ParseSettings(text, "test.toml");
    ASSERT_TRUE(r) << r.error().message;
    // The order isn't that of the file, where foo comes before the quoted key. The newline in that
    // key is written as an escape, which keeps the warning on one line.
    EXPECT_EQ(r->warnings, (std::vector<std::string>{
                               "test.toml: unknown setting extra",
                               "test.toml: unknown setting providers.\"evil\\nkey\"",
                               "test.toml: unknown setting providers.foo",
                               "test.toml: unknown setting providers.nested",
                           }));
}

TEST(Settings, TableOfTheWrongShapeIsAnError) {
    auto entries = ValidEntries();
    std::erase_if(entries, [](const Entry& e) { return e.key.starts_with("backend."); });
    // The line goes in front of the first header, because after one it would be a key of that
    // table. The backend entries had to go first: a number and a table of the same name would be a
    // TOML syntax error instead.
    EXPECT_EQ(ErrorOf("backend = 1\n" + Render(entries)), "test.toml: backend: expected a table");
    std::string text = Render(ValidEntries());
    // Double brackets make an array of tables, which is valid TOML but a different type. 7 is the
    // length of "[admin]".
    text.replace(text.find("[admin]"), 7, "[[admin]]");
    EXPECT_EQ(ErrorOf(text), "test.toml: admin: expected a table");
}

TEST(Settings, SyntaxErrorNamesTheLine) {
    // The bare word oops is no TOML value. It stands on the third line, which the expected prefix
    // names; the rest of the message is left open.
    std::string error = ErrorOf("[backend]\nbase_url = \"http://127.0.0.1:8340\"\nsigning_key = oops\n");
    EXPECT_TRUE(error.starts_with("test.toml:3:")) << error;
    // Defining [backend] a second time is an error in TOML itself. Ten characters is the length of
    // "test.toml:", so neither the position nor the wording is fixed here.
    EXPECT_EQ(ErrorOf(With("backend.base_url", R"("a")") + "[backend]\n").substr(0, 10), "test.toml:");
}

// Ties the example file to the parser: a setting that becomes required or is renamed fails here
// until the example follows.
TEST(Settings, ShippedExampleLoadsWithoutWarnings) {
    // The macro must expand to a string literal, since the path is formed by joining adjacent
    // literals at compile time.
    auto r = LoadSettingsFile(QM_SOURCE_DIR "/settings.example.toml");
    ASSERT_TRUE(r) << r.error().message;
    // Calling front() on an empty vector would be undefined, but GoogleTest evaluates the streamed
    // part only on failure, when there is at least one warning.
    EXPECT_TRUE(r->warnings.empty()) << r->warnings.front();
    const Settings& s = r->settings;
    EXPECT_EQ(s.backend.base_url, "http://127.0.0.1:8340");
    EXPECT_EQ(s.identity.ip_lookup_url, "http://127.0.0.1:8340/ip");
    EXPECT_EQ(s.ads.house_banner_url, "http://127.0.0.1:8340/img/banner.png");
    EXPECT_EQ(s.ads.rewarded_video_seconds, 15);
    EXPECT_EQ(s.ads.house_offerwall_url, "http://127.0.0.1:8340/offerwall");
    EXPECT_EQ(s.providers.adgem_base_url, "http://127.0.0.1:8340");
    EXPECT_EQ(s.admin.access_code, "");
    // Checks the prefix alone, so the address in the example can change freely.
    EXPECT_TRUE(s.links.support_email.starts_with("mailto:"));
    EXPECT_EQ(s.app.window_width, 420);
    EXPECT_EQ(s.app.window_height, 860);
}

// Three stages can fail: opening, the check of the file type, and parsing. In each case the
// message starts with the path as it was passed in.
TEST(Settings, LoadSettingsFileErrorsNameThePath) {
    TempDir dir;
    auto missing = LoadSettingsFile(dir / "none.toml");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, dir / "none.toml" + ": cannot open: No such file or directory");

    // Opening a directory for reading succeeds on Linux, so this needs a refusal of its own, apart
    // from a failed open.
    auto directory = LoadSettingsFile(dir.path());
    ASSERT_FALSE(directory);
    EXPECT_EQ(directory.error().message, dir.path() + ": not a regular file");

    // The file is readable and valid TOML, so the error comes from the settings check, with the
    // full path where the tests above have "test.toml".
    WriteWholeFile(dir / "bad.toml", With("backend.signing_key", std::nullopt));
    auto bad = LoadSettingsFile(dir / "bad.toml");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message, dir / "bad.toml" + ": backend.signing_key: missing");
}

}  // namespace
