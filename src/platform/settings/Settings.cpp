/*
 * Turns a TOML settings file into a checked LoadedSettings or a single failure text.
 * LoadSettingsFile reads the file with ReadSettingsText and passes the text to ParseSettings,
 * which parses it and calls Interpret. Interpret walks the kKeys table, checks each value by its
 * Kind and stores it through the accessor in the same row. The first bad value ends the load,
 * while unknown names are only collected as warnings. Adding a setting therefore means adding a
 * row to kKeys, plus an entry in kTables if its table is new.
 */
#include "platform/settings/Settings.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "platform/settings/UserDirs.h"
#include "platform/text/Ascii.h"

namespace {

// How a value is checked. Every text is also refused if it holds a NUL byte:
// these end up in paths, URLs and C APIs.
enum class Kind {
    Text,          // present, any text (may be empty)
    OptionalText,  // may be absent or empty
    ServiceUrl,    // a request target: https, or http to a loopback host only
    BaseUrl,       // a ServiceUrl the code appends paths to: no query, no trailing "/"
    LinkUrl,       // opened in the browser: http or https, any host
    Email,         // "mailto:ADDRESS" or a bare ADDRESS; kept as "mailto:ADDRESS"
    SigningKey,    // 40 ASCII letters and digits
    AppKey,        // 8 lowercase hexadecimal characters
    WindowSize,    // optional whole number 200..4000
    VideoSeconds,  // optional whole number 0..600
    OptionalLink,  // may be absent or empty; otherwise a LinkUrl
    Theme,         // optional: "light" or "dark"
};

// One row of kKeys: where a value stands in the file, how it is checked and which Settings field
// receives it. Exactly one of text and number is set, and Interpret uses number to tell the two
// sorts apart.
struct KeySpec {
    const char* table;
    const char* key;
    Kind kind;
    std::string& (*text)(Settings&);
    int& (*number)(Settings&);
};

// The table and key serve both as the names in the file and as the member path in Settings, so the
// two can't drift apart: a row without a matching std::string field does not compile.
#define QM_TEXT(table, key, kind)                                                                   \
    KeySpec {                                                                                       \
#table, #key, Kind::kind, [](Settings & s) -> std::string& { return s.table.key; }, nullptr \
    }
// The same for an int field. Its kind must be WindowSize or VideoSeconds, because Interpret takes
// any number kind other than WindowSize to be VideoSeconds.
#define QM_NUMBER(table, key, kind)                                                         \
    KeySpec {                                                                               \
#table, #key, Kind::kind, nullptr, [](Settings & s) -> int& { return s.table.key; } \
    }

// In this order: the first problem in this list is the one reported.
const KeySpec kKeys[] = {
    QM_TEXT(backend, base_url, BaseUrl),
    QM_TEXT(backend, signing_key, SigningKey),
    QM_TEXT(backend, ca_file, OptionalText),
    QM_TEXT(identity, ip_lookup_url, ServiceUrl),
    QM_TEXT(providers, adgem_base_url, BaseUrl),
    QM_TEXT(providers, adgem_app_id, Text),
    QM_TEXT(providers, ayet_base_url, BaseUrl),
    QM_TEXT(providers, ayet_placement_id, Text),
    QM_TEXT(providers, ayet_api_key, Text),
    QM_TEXT(providers, offertoro_base_url, BaseUrl),
    QM_TEXT(providers, offertoro_pub_id, Text),
    QM_TEXT(providers, offertoro_app_id, Text),
    QM_TEXT(providers, offertoro_secret_key, Text),
    QM_TEXT(providers, pollfish_base_url, BaseUrl),
    QM_TEXT(providers, pollfish_api_key, Text),
    QM_TEXT(providers, pollfish_test_device_id, Text),
    QM_TEXT(ads, ironsource_app_key, AppKey),
    QM_TEXT(ads, banner_placement_id, Text),
    QM_TEXT(ads, house_banner_url, ServiceUrl),
    QM_NUMBER(ads, rewarded_video_seconds, VideoSeconds),
    QM_TEXT(ads, house_offerwall_url, OptionalLink),
    QM_TEXT(admin, access_code, OptionalText),
    QM_TEXT(links, terms_of_service, LinkUrl),
    QM_TEXT(links, instagram, LinkUrl),
    QM_TEXT(links, tiktok, LinkUrl),
    QM_TEXT(links, support_email, Email),
    QM_TEXT(links, store_listing, LinkUrl),
    QM_TEXT(app, data_dir, OptionalText),
    QM_TEXT(app, locale, OptionalText),
    QM_TEXT(app, theme, Theme),
    QM_NUMBER(app, window_width, WindowSize),
    QM_NUMBER(app, window_height, WindowSize),
};

#undef QM_TEXT
#undef QM_NUMBER

// Must name every table used in kKeys. Interpret relies on this list to refuse a known name that
// is not a table, and it reports tables outside the list as unknown.
constexpr const char* kTables[] = {"backend", "identity", "providers", "ads", "admin", "links", "app"};

// These limits are inclusive, and the ranges noted at Kind repeat them, so change both together.
constexpr int kMinWindow = 200;
constexpr int kMaxWindow = 4000;
constexpr int kMaxVideoSeconds = 600;

using ascii::HasSpaceOrControl;
using ascii::Lower;
using ascii::StartsWithNoCase;

// The characters TOML allows in an unquoted key. An empty key counts as odd, so DisplayKey shows
// it as a pair of quotes instead of nothing.
bool IsBareKey(std::string_view k) {
    if (k.empty()) return false;
    for (unsigned char c : k)
        if (!(ascii::IsAlnum(static_cast<char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

// Keys come from the file: quote odd ones so a newline in a key can't forge a log line.
std::string DisplayKey(std::string_view k) {
    return IsBareKey(k) ? std::string(k) : fmt::format("{:?}", k);
}

bool IsLoopbackHost(const std::string& host, bool bracketed) {
    if (bracketed) {
        in6_addr a{};
        return inet_pton(AF_INET6, host.c_str(), &a) == 1 && IN6_IS_ADDR_LOOPBACK(&a);
    }
    std::string lower;
    for (char c : host) lower += Lower(c);
    if (lower == "localhost") return true;
    in_addr a{};
    return inet_pton(AF_INET, host.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

// Checks an http(s) address; returns what is wrong with it, or nothing.
std::optional<std::string> CheckUrl(std::string_view url, Kind kind) {
    constexpr const char* kScheme = "must be an http:// or https:// address";
    bool https = StartsWithNoCase(url, "https://");
    if (!https && !StartsWithNoCase(url, "http://")) return kScheme;
    if (HasSpaceOrControl(url)) return "must not contain spaces or control characters";
    std::string_view rest = url.substr(https ? 8 : 7);
    size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view tail = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
    // Credentials in an address end up in logs and caches.
    if (authority.find('@') != std::string_view::npos) return "must not carry a user name or password";

    std::string host;
    std::string_view port;
    bool bracketed = false;
    // An IPv6 host stands in brackets because its own colons would be taken for the port
    // separator. For "[::1]:8080" the host becomes "::1" and the port "8080"; anything but a colon
    // after the bracket is refused.
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) return "has a malformed host";
        host = std::string(authority.substr(1, close - 1));
        bracketed = true;
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return "has a malformed host";
            port = after.substr(1);
            if (port.empty()) return "has a malformed port";
        }
        in6_addr a{};
        if (inet_pton(AF_INET6, host.c_str(), &a) != 1) return "has a malformed host";
    } else {
        // Without brackets the first colon starts the port. A bare "fe80::1" is thus split into
        // "fe80" and ":1" and fails the digit check on the port.
        size_t colon = authority.find(':');
        host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            port = authority.substr(colon + 1);
            // A colon with nothing after it is refused here, because further down an empty port
            // means that none was given.
            if (port.empty()) return "has a malformed port";
        }
        for (unsigned char c : host)
            if (!(ascii::IsAlnum(static_cast<char>(c)) || c == '-' || c == '.' || c == '_'))
                return "has a malformed host";
    }
    if (host.empty()) return "has no host";
    if (!port.empty()) {
        // The length limit comes before the conversion: five digits reach 99999 at most, so value
        // can't overflow, and the range check then refuses 0 and anything above 65535.
        if (port.size() > 5) return "has a malformed port";
        int value = 0;
        for (char c : port) {
            if (c < '0' || c > '9') return "has a malformed port";
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 65535) return "has a malformed port";
    }
    // With a tail such as "/v1?x=1", a path added at the end would become part of the query
    // instead of the path.
    if (kind == Kind::BaseUrl && tail.find_first_of("?#") != std::string_view::npos)
        return "must not have a query or fragment (paths are added to it)";
    // Requests to our services carry the session token: never in clear text over a network.
    if ((kind == Kind::ServiceUrl || kind == Kind::BaseUrl) && !https && !IsLoopbackHost(host, bracketed))
        return "must be an https:// address (plain http:// only to 127.0.0.1, ::1 or localhost)";
    return std::nullopt;
}

// "mailto:ADDRESS[?QUERY]" or a bare ADDRESS; *normalized gets the mailto: form.
std::optional<std::string> CheckEmail(std::string_view value, std::string* normalized) {
    constexpr const char* kWhat = "must be an e-mail address (name@example.org or mailto:name@example.org)";
    // Applied to the whole value, so it covers the query too, which is otherwise kept as written.
    if (HasSpaceOrControl(value)) return kWhat;
    std::string_view address = value;
    if (StartsWithNoCase(address, "mailto:")) address.remove_prefix(7);
    std::string_view query;
    // The query is split off first so that an "@" inside it is not counted as part of the address.
    // "MAILTO:name@host?subject=Hi" ends up as "mailto:name@host?subject=Hi".
    if (size_t q = address.find('?'); q != std::string_view::npos) {
        query = address.substr(q);
        address = address.substr(0, q);
    }
    size_t at = address.find('@');
    // Needs exactly one "@" with text on both sides. This also guarantees that domain is not
    // empty, which the front() and back() calls below depend on.
    if (at == std::string_view::npos || at == 0 || at + 1 == address.size() ||
        address.find('@', at + 1) != std::string_view::npos)
        return kWhat;
    // These characters have a special meaning in mail address syntax, and quoted local parts are
    // not supported.
    for (char c : address.substr(0, at))
        if (std::strchr("<>()[]\\,;:\"", c)) return kWhat;
    std::string_view domain = address.substr(at + 1);
    if (domain.front() == '.' || domain.back() == '.' || domain.find("..") != std::string_view::npos) return kWhat;
    for (unsigned char c : domain)
        if (!(ascii::IsAlnum(static_cast<char>(c)) || c == '-' || c == '.')) return kWhat;
    *normalized = fmt::format("mailto:{}{}", address, query);
    return std::nullopt;
}

// Returns the problem, or nothing if the value is fine. It may also rewrite value: BaseUrl loses
// trailing slashes and Email gets its mailto: form, so the caller must store the value as it
// stands after the call.
std::optional<std::string> CheckText(Kind kind, std::string& value) {
    if (value.find('\0') != std::string::npos) return "must not contain a NUL character";
    switch (kind) {
        case Kind::Text:
        case Kind::OptionalText:
            return std::nullopt;
        case Kind::ServiceUrl:
        case Kind::LinkUrl:
            return CheckUrl(value, kind);
        case Kind::OptionalLink:
            // Checked as a LinkUrl, so plain http to any host is accepted here, unlike for
            // ServiceUrl and BaseUrl.
            return value.empty() ? std::nullopt : CheckUrl(value, Kind::LinkUrl);
        // Trailing slashes are removed only from the path, never from the "//" of the scheme. A
        // path of "/v1//" becomes "/v1" and a lone "/" disappears, so adding "/name" later gives a
        // single slash.
        case Kind::BaseUrl:
            if (auto problem = CheckUrl(value, kind)) return problem;
            // The code appends "/Authenticate" and the like.
            if (size_t path = value.find('/', value.find("://") + 3); path != std::string::npos)
                while (value.size() > path && value.back() == '/') value.pop_back();
            return std::nullopt;
        case Kind::Email: {
            std::string normalized;
            if (auto problem = CheckEmail(value, &normalized)) return problem;
            value = std::move(normalized);
            return std::nullopt;
        }
        case Kind::SigningKey: {
            bool ok = value.size() == 40;
            for (unsigned char c : value) ok = ok && ascii::IsAlnum(static_cast<char>(c));
            if (!ok) return "must be 40 letters and digits";
            return std::nullopt;
        }
        case Kind::AppKey: {
            // Upper-case digits are refused, not converted, so "ABCDEF12" fails where "abcdef12"
            // passes.
            bool ok = value.size() == 8;
            for (char c : value) ok = ok && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
            if (!ok) return "must be 8 lowercase hexadecimal characters";
            return std::nullopt;
        }
        case Kind::Theme:
            // Only a missing theme keeps the default; one that is present but empty is refused.
            if (value != "light" && value != "dark") return "must be \"light\" or \"dark\"";
            return std::nullopt;
        // Interpret handles numbers before it gets to CheckText, so these kinds don't arrive here.
        // They are listed so that the switch names every Kind.
        case Kind::WindowSize:
        case Kind::VideoSeconds:
            break;
    }
    return std::nullopt;
}

// Returns a pointer into the static kKeys array, or null for an unknown key. Both names must match
// exactly, including case.
const KeySpec* FindKey(std::string_view table, std::string_view key) {
    for (const auto& spec : kKeys)
        if (table == spec.table && key == spec.key) return &spec;
    return nullptr;
}

bool IsKnownTable(std::string_view table) {
    for (const char* t : kTables)
        if (table == t) return true;
    return false;
}

// Works in three passes: the shape of the known tables, the values in kKeys order, then the
// unknown names. A failure in the first two returns at once, so a caller never gets half-filled
// settings or warnings alongside an error.
Result<LoadedSettings> Interpret(const toml::table& doc, std::string_view origin) {
    // Builds texts such as "settings.toml: app.window_width: must be between 200 and 4000". The
    // value itself is left out, which keeps keys and codes from the file out of the message.
    auto fail = [&](std::string_view key, std::string_view problem) {
        return Fail(fmt::format("{}: {}: {}", origin, key, problem));
    };
    LoadedSettings out;

    // Without this pass a line such as "ads = 3" would look like a missing table to the loop
    // below, and the as_table() call in the last loop would return null.
    for (const char* table : kTables) {
        const toml::node* node = doc.get(table);
        if (node && !node->is_table()) return fail(table, "expected a table");
    }

    for (const auto& spec : kKeys) {
        std::string name = fmt::format("{}.{}", spec.table, spec.key);
        const toml::table* table = doc.get_as<toml::table>(spec.table);
        const toml::node* node = table ? table->get(spec.key) : nullptr;
        if (spec.number) {
            if (!node) continue;  // keeps the default
            // Only a TOML integer is accepted; 800.0 or "800" is an error, not converted.
            const auto* number = node->as_integer();
            if (!number) return fail(name, "expected a whole number");
            int64_t v = number->get();
            const bool window = spec.kind == Kind::WindowSize;
            const int least = window ? kMinWindow : 0;
            const int most = window ? kMaxWindow : kMaxVideoSeconds;
            // Compared as 64-bit before the cast, so a huge number is refused and can't wrap into
            // the valid range.
            if (v < least || v > most) return fail(name, fmt::format("must be between {} and {}", least, most));
            spec.number(out.settings) = static_cast<int>(v);
            continue;
        }
        if (!node) {
            // These kinds keep the default from Settings when absent. Text is not among them: its
            // key must be present even if the value is empty.
            if (spec.kind == Kind::OptionalText || spec.kind == Kind::Theme || spec.kind == Kind::OptionalLink)
                continue;
            return fail(name, "missing");
        }
        const auto* text = node->as_string();
        if (!text) return fail(name, "expected a text");
        std::string value = text->get();
        if (auto problem = CheckText(spec.kind, value)) return fail(name, *problem);
        spec.text(out.settings) = std::move(value);
    }

    // Unknown names only warn: a file written for a newer build still loads.
    for (auto&& [tableKey, tableNode] : doc) {
        std::string_view tableName = tableKey.str();
        // An unknown table gives one warning for the whole table, and its keys are not listed. It
        // may also be a plain value at the top level, so it must be skipped before as_table() is
        // used.
        if (!IsKnownTable(tableName)) {
            out.warnings.push_back(fmt::format("{}: unknown setting {}", origin, DisplayKey(tableName)));
            continue;
        }
        // The pointer can't be null here: the table is known, and the first loop has refused known
        // names that are not tables.
        for (auto&& [key, node] : *tableNode.as_table()) {
            (void)node;
            if (!FindKey(tableName, key.str()))
                out.warnings.push_back(
                    fmt::format("{}: unknown setting {}.{}", origin, DisplayKey(tableName), DisplayKey(key.str())));
        }
    }
    return out;
}

}  // namespace

Result<LoadedSettings> ParseSettings(std::string_view text, std::string_view origin) {
    // The outer try turns whatever is thrown while parsing or interpreting, such as a failed
    // allocation, into a failure value, so callers have one kind of error to handle.
    try {
#if TOML_EXCEPTIONS
        toml::table doc;
        // Parse errors are caught separately because they carry a position. The message has the
        // form "origin:line:column: description", the same as in the build without exceptions
        // below.
        try {
            doc = toml::parse(text, origin);
        } catch (const toml::parse_error& e) {
            const auto& at = e.source().begin;
            return Fail(fmt::format("{}:{}:{}: {}", origin, at.line, at.column, e.description()));
        }
#else
        // With exceptions turned off, toml++ returns a result that holds either the table or the
        // error, so it must be tested before table() is taken.
        toml::parse_result parsed = toml::parse(text, origin);
        if (!parsed) {
            const auto& at = parsed.error().source().begin;
            return Fail(fmt::format("{}:{}:{}: {}", origin, at.line, at.column, parsed.error().description()));
        }
        toml::table doc = std::move(parsed).table();
#endif
        return Interpret(doc, origin);
    } catch (const std::exception& e) {
        return Fail(fmt::format("{}: could not be read: {}", origin, e.what()));
    } catch (...) {
        return Fail(fmt::format("{}: could not be read", origin));
    }
}

// Returns the raw bytes; an empty file gives an empty text, not a failure. Each return after
// open() must close fd by hand.
Result<std::string> ReadSettingsText(const std::string& path) {
    // A settings file is a few kilobytes; the cap keeps a wrong path (a device,
    // a huge log) from being read whole.
    constexpr off_t kMaxSize = 1 << 20;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(fmt::format("{}: cannot open: {}", path, std::strerror(errno)));
    struct stat st {};
    // Asks about the open descriptor, not the path, so the file checked is the one that is read
    // even if the path is replaced meanwhile.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return Fail(fmt::format("{}: not a regular file", path));
    }
    if (st.st_size > kMaxSize) {
        close(fd);
        return Fail(fmt::format("{}: too large for a settings file", path));
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal before any data arrived is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first because close() may change errno before the message is built.
            int err = errno;
            close(fd);
            return Fail(fmt::format("{}: cannot read: {}", path, std::strerror(err)));
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        // Checked again while reading, as the file may grow after fstat or report a smaller size
        // than it delivers. Exactly 1 MiB is still accepted.
        if (static_cast<off_t>(text.size()) > kMaxSize) {
            close(fd);
            return Fail(fmt::format("{}: too large for a settings file", path));
        }
    }
    close(fd);
    return text;
}

// The path doubles as the origin, so read errors, parse errors and warnings all begin with it.
Result<LoadedSettings> LoadSettingsFile(const std::string& path) {
    auto text = ReadSettingsText(path);
    // The error is wrapped again because the two Result types differ.
    if (!text) return Failure(text.error());
    return ParseSettings(*text, path);
}

// Returns an empty path when there is no user directory, so that the file is not looked for at
// "/settings.toml" in the root. Callers must check for it.
std::string DefaultSettingsPath() {
    std::string dir = UserAppDir("XDG_CONFIG_HOME", ".config");
    return dir.empty() ? std::string() : dir + "/settings.toml";
}
