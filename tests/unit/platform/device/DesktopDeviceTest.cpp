/*
 * Checks which addresses the desktop device hands to a program, what it writes to the log about
 * them, and how it derives the locale. The launcher is injected: a recording fake or the headless
 * StartNothing stands in for a real process, so the same address table runs through both.
 * Addresses that opened are collected in OpenedAddresses for a driver to take. The SpawnDetached
 * test is the exception, as it starts a real program.
 */
#include "platform/device/DesktopDevice.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>

namespace {

// Records what would have been started instead of starting it.
struct FakeLauncher {
    std::vector<std::vector<std::string>> calls;
    bool result = true;
    // The returned function points back at this object, which must therefore stay alive for as
    // long as the function may be called.
    DesktopDevice::Launcher Bind() {
        return [this](const std::vector<std::string>& argv) {
            calls.push_back(argv);
            return result;
        };
    }
};

struct UrlCase {
    std::string url;
    bool opened;
    const char* logged;  // a part of the log line
};

// PrintToString escapes control characters, so the cases with a NUL or a line break stay readable
// in the test output.
void PrintTo(const UrlCase& c, std::ostream* os) { *os << testing::PrintToString(c.url); }

class OpenUrl : public testing::TestWithParam<UrlCase> {};

TEST_P(OpenUrl, OnlyWebAndMailAddressesReachTheLauncher) {
    const auto& c = GetParam();
    MemoryLog log;
    FakeLauncher launcher;
    DesktopDevice device(log, "en_US", launcher.Bind());

    EXPECT_EQ(device.OpenUrl(c.url), c.opened);
    if (c.opened) {
        ASSERT_EQ(launcher.calls.size(), 1u);
        EXPECT_EQ(launcher.calls[0], (std::vector<std::string>{"xdg-open", c.url}));
    } else {
        EXPECT_TRUE(launcher.calls.empty());
        // Stops the test here if nothing was logged, because back() on an empty vector is
        // undefined.
        ASSERT_FALSE(log.lines.empty());
        EXPECT_EQ(log.lines.back().level, 'W');
    }
    EXPECT_TRUE(log.Contains(c.logged)) << (log.lines.empty() ? "" : log.lines.back().text);
    // Addresses may carry a user id: the log gets the scheme at most.
    EXPECT_FALSE(log.Contains("SECRET"));
    EXPECT_FALSE(log.Contains("example.org"));
}

// Headless runs: the same rules, no program started, and each address the
// rules let through is kept for the driver.
TEST_P(OpenUrl, HeadlessStartsNothingAndRecordsWhatTheRulesLetThrough) {
    const auto& c = GetParam();
    MemoryLog log;
    OpenedAddresses opened;
    DesktopDevice device(log, "en_US", DesktopDevice::StartNothing(), &opened);
    EXPECT_EQ(device.OpenUrl(c.url), c.opened);
    EXPECT_EQ(opened.TakeNew(), c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    // Asked after TakeNew on purpose: taking the new addresses must not clear the last one.
    EXPECT_EQ(opened.Last().has_value(), c.opened);
}

// Schemes are matched without regard to case, but the address has to begin with one: a leading
// space or dash is refused, not trimmed. Spaces and control characters are refused anywhere in the
// address. The NUL case gives its length, 20 characters before the NUL and 6 after it, 27 in all,
// or the string would end early.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenUrl,
    testing::Values(
        UrlCase{"https://example.org/offer?uid=SECRET", true, "opened a https address"},
        UrlCase{"http://127.0.0.1:8340/x?uid=SECRET", true, "opened a http address"},
        UrlCase{"HTTPS://EXAMPLE.ORG/SECRET", true, "opened a https address"},
        UrlCase{"mailto:SECRET@example.org", true, "opened a mailto address"},
        UrlCase{"MailTo:help@example.org?subject=SECRET", true, "opened a mailto address"},
        UrlCase{"", false, "refused an address without a known scheme"},
        UrlCase{"example.org/SECRET", false, "refused an address without a known scheme"},
        UrlCase{" https://example.org/SECRET", false, "refused an address without a known scheme"},
        UrlCase{"-https://example.org/SECRET", false, "refused an address without a known scheme"},
        UrlCase{"ftp://example.org/SECRET", false, "refused an address with the scheme \"ftp\""},
        UrlCase{"file:///etc/SECRET", false, "the scheme \"file\""},
        UrlCase{"JavaScript:alert('SECRET')", false, "the scheme \"javascript\""},
        UrlCase{"xdg-open:SECRET", false, "the scheme \"xdg-open\""},
        UrlCase{"https://example.org/a SECRET", false, "refused a https address with spaces or control characters"},
        UrlCase{"https://example.org/\nSECRET", false, "with spaces or control characters"},
        UrlCase{"mailto:a@example.org\tSECRET", false, "refused a mailto address with spaces or control"},
        UrlCase{std::string("https://example.org/\0SECRET", 27), false, "with spaces or control characters"},
        UrlCase{"https://example.org/\x7fSECRET", false, "with spaces or control characters"},
        UrlCase{"http://", false, "refused a http address without a host"},
        UrlCase{"https:///SECRET", false, "refused a https address without a host"},
        UrlCase{"https:example.org/SECRET", false, "without a host"},
        UrlCase{"mailto:", false, "refused a mailto address without a recipient"}));

TEST(DesktopDevice, LauncherFailureIsFalseWithALogLine) {
    MemoryLog log;
    FakeLauncher launcher;
    launcher.result = false;
    OpenedAddresses opened;
    DesktopDevice device(log, "", launcher.Bind(), &opened);
    EXPECT_FALSE(device.OpenUrl("https://example.org/terms"));
    // A failed launch is tried once and not repeated.
    EXPECT_EQ(launcher.calls.size(), 1u);
    EXPECT_TRUE(log.Contains("could not open a https address"));
    // What did not open is not reported as opened.
    EXPECT_FALSE(opened.Last());
}

TEST(OpenedAddresses, EachAddressIsTakenOnceAndTheLastStays) {
    OpenedAddresses opened;
    EXPECT_TRUE(opened.TakeNew().empty());
    opened.Add("https://a.example/1");
    opened.Add("https://b.example/2");
    opened.Add("https://a.example/1");
    // Taking keeps the order of opening and does not merge duplicates: the first address was added
    // twice and comes back twice.
    EXPECT_EQ(opened.TakeNew(),
              (std::vector<std::string>{"https://a.example/1", "https://b.example/2", "https://a.example/1"}));
    EXPECT_TRUE(opened.TakeNew().empty());
    EXPECT_EQ(opened.Last(), "https://a.example/1");
}

TEST(DesktopDevice, SpawnDetachedStartsAProgramWithoutAShell) {
    MemoryLog log;
    EXPECT_TRUE(DesktopDevice::SpawnDetached({"true"}, log));
    // A program that cannot be started is reported to the caller as false, and the system's own
    // error text ends up in the log.
    EXPECT_FALSE(DesktopDevice::SpawnDetached({"qm-no-such-program-anywhere"}, log));
    EXPECT_TRUE(log.Contains("cannot start qm-no-such-program-anywhere: No such file or directory"));
    // A shell would run this as a command line; here it is a program name only.
    EXPECT_FALSE(DesktopDevice::SpawnDetached({"true; touch /tmp/qm-should-not-exist"}, log));
    // An empty argument list has no program name to start, so it fails like an unknown program.
    EXPECT_FALSE(DesktopDevice::SpawnDetached({}, log));
}

TEST(DesktopDevice, LocaleOverrideWinsAndThereIsNoAdvertisingId) {
    MemoryLog log;
    DesktopDevice device(log, "pt_BR", FakeLauncher{}.Bind());
    EXPECT_EQ(device.Locale(), "pt_BR");
    EXPECT_EQ(device.AdvertisingId(), "");
}

struct LocaleCase {
    std::map<std::string, std::string> env;
    // The expected result; an empty string means that no usable locale was found.
    const char* locale;
};

// Values are quoted so that a variable set to nothing can be told from one that is absent.
void PrintTo(const LocaleCase& c, std::ostream* os) {
    if (c.env.empty()) *os << "no locale variables";
    for (const auto& [name, value] : c.env) *os << name << "=\"" << value << "\" ";
}

class LocaleFromEnvironment : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleFromEnvironment, FollowsThePosixOrder) {
    const auto& env = GetParam().env;
    // Behaves like getenv: null for an unset variable and "" for one that is set but empty. The
    // pointer refers into the parameter's map, which outlives the call.
    auto lookup = [&env](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(DesktopDevice::LocaleFromEnvironment(lookup), GetParam().locale);
}

// The first variable that is not empty decides, in the order LC_ALL, LC_MESSAGES, LANG. Codeset
// and modifier are cut off, so "sr_RS.UTF-8@latin" gives "sr_RS". C, POSIX and values that do not
// look like a locale give an empty result, without falling through to the next variable.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleFromEnvironment,
    testing::Values(LocaleCase{{{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "en_US"}}, "de_DE"},
                    LocaleCase{{{"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR@euro"}, {"LANG", "en_US"}}, "fr_FR"},
                    LocaleCase{{{"LANG", "sr_RS.UTF-8@latin"}}, "sr_RS"},
                    LocaleCase{{{"LANG", "en"}}, "en"},
                    LocaleCase{{{"LANG", "C.UTF-8"}}, ""},
                    LocaleCase{{{"LC_ALL", "POSIX"}, {"LANG", "en_US"}}, ""},
                    // LC_ALL set to C overrides LANG: the user asked for no locale.
                    LocaleCase{{{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, ""},
                    LocaleCase{{{"LANG", "../../etc/passwd"}}, ""},
                    LocaleCase{{}, ""}));

}  // namespace
