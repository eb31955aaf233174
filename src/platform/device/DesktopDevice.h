#pragma once
// Device services of a Linux desktop: the locale from the settings or the
// environment, addresses opened with xdg-open (headless: with nothing, only
// recorded), no advertising id.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/Device.h"
#include "platform/device/OpenedAddresses.h"
#include "platform/log/Log.h"

class DesktopDevice final : public Device {
public:
    // Starts a program: argv[0] is looked up on PATH; true when it started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    using EnvLookup = std::function<const char*(const char*)>;

    // An empty localeOverride means "from the environment". An empty launcher
    // means SpawnDetached. Every address opened is also added to `opened`,
    // when given.
    DesktopDevice(Log& log, std::string localeOverride, Launcher launcher = {}, OpenedAddresses* opened = nullptr);

    std::string Locale() const override { return locale_; }
    // Only http, https and mailto addresses without spaces or control
    // characters reach the launcher, as {"xdg-open", url}. Log lines name the
    // scheme only: the rest of an address may carry a user id.
    bool OpenUrl(std::string_view url) override;
    std::string AdvertisingId() const override { return {}; }

    // LC_ALL, then LC_MESSAGES, then LANG (the first that is set and not
    // empty), without encoding or modifier: "de_DE.UTF-8@euro" -> "de_DE".
    // "C", "POSIX" and anything that is not a locale name give "".
    static std::string LocaleFromEnvironment(const EnvLookup& getenv);

    // posix_spawnp without a shell; stdin from /dev/null, stdout onto stderr
    // (the headless driver's stdout carries results), a session of its own.
    // The child is reaped by a detached thread that waits for it, so it never
    // lingers as a zombie and no frame waits for it.
    static bool SpawnDetached(const std::vector<std::string>& argv, Log& log);

    // Starts nothing and succeeds: headless runs never start a browser, and
    // with `opened` they keep what the address rules let through.
    static Launcher StartNothing();

private:
    Log& log_;
    std::string locale_;
    Launcher launcher_;
    OpenedAddresses* opened_;
};
