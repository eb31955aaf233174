#pragma once
// Every setting of the client, read from one TOML file. A missing or malformed
// value is an error naming its key; an unknown key is a warning naming it.

#include <string>
#include <vector>

#include "platform/Error.h"

struct Settings {
    struct Backend {
        std::string base_url;     // scheme, host and port; "/Authenticate" is added by the code
        std::string signing_key;  // 40 letters and digits
        std::string ca_file;      // optional extra CA bundle
    } backend;
    struct Identity {
        std::string ip_lookup_url;
    } identity;
    struct Providers {
        std::string adgem_base_url, adgem_app_id;
        std::string ayet_base_url, ayet_placement_id, ayet_api_key;
        std::string offertoro_base_url, offertoro_pub_id, offertoro_app_id, offertoro_secret_key;
        std::string pollfish_base_url, pollfish_api_key, pollfish_test_device_id;
    } providers;
    struct Ads {
        std::string ironsource_app_key;  // 8 lowercase hexadecimal characters
        std::string banner_placement_id;
        std::string house_banner_url;
        // The house network's rewarded video plays this long; 0: no rewarded video.
        int rewarded_video_seconds = 15;
        // The house offerwall, opened in the browser; empty: no offerwall.
        std::string house_offerwall_url;
    } ads;
    struct Admin {
        std::string access_code;  // empty: the admin dashboard stays closed
    } admin;
    struct Links {
        std::string terms_of_service, instagram, tiktok, support_email, store_listing;
    } links;
    struct App {
        std::string data_dir;         // empty: $XDG_DATA_HOME/quillmark
        std::string locale;           // empty: the process environment
        std::string theme = "light";  // or "dark": the look the app starts with
        int window_width = 420;
        int window_height = 860;
    } app;
};

struct LoadedSettings {
    Settings settings;
    std::vector<std::string> warnings;  // one per unknown key
};

// Parses the text of a settings file; `origin` names it in messages.
Result<LoadedSettings> ParseSettings(std::string_view toml, std::string_view origin);
// The text of a settings file: a regular file of at most 1 MiB.
Result<std::string> ReadSettingsText(const std::string& path);
// Reads and parses a file.
Result<LoadedSettings> LoadSettingsFile(const std::string& path);
// $XDG_CONFIG_HOME/quillmark/settings.toml, else ~/.config/quillmark/settings.toml.
std::string DefaultSettingsPath();
