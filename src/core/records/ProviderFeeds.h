#pragma once
// Offer records of the provider feeds, cached by the controller. The provider
// pages of the offers folder alias them (`using OfferAyet = AyetFeed::OfferAyet;`).
// Member names are the feeds' JSON keys. "Kept" members are read into the record
// but nothing acts on them. Numbers that arrive as text stay text, so their
// exact form ("1.50") survives.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Widget.h"

// Relayed by the backend.
struct AdGateMediaFeed {
    struct OfferAdgatemedia {
        std::string id;
        std::string anchor;        // offer title
        std::string requirements;  // what the user must do
        std::string icon;          // picture address
        std::string epc;           // earnings per click, decimal text with "."
        std::string payout;        // US dollars, decimal text with "."
        std::string click_url;     // start address; the user id is appended to it
        std::shared_ptr<const Image> sprite;  // client side only; not used
    };
};

struct AdGemFeed {
    // Omitted, never read: offer_sticker_text_2, offer_sticker_text_3,
    // offer_sticker_color_2, offer_sticker_color_3.
    struct OfferAdgem {
        std::string store_id;       // kept
        std::string campaign_id;    // offer id
        std::string tracking_type;  // kept
        std::string epc;            // earnings per click, decimal text with "."
        std::string icon;           // picture address
        std::string name;           // offer title
        std::string url;            // start address, used unchanged
        std::string instructions;   // what the user must do
        std::string description;    // kept
        std::string short_description;  // kept
        std::string category_1;     // kept
        std::string category_2;     // kept
        std::string amount;         // reward in hundredths of a dollar, an integer as text
        bool render_sticker = false;        // kept
        std::string offer_sticker_text_1;   // kept
        std::string offer_sticker_color_1;  // kept
        std::shared_ptr<const Image> sprite;  // client side only; not used
    };
};

struct AyetFeed {
    struct Tags {
        std::string tab;
    };

    // Omitted, never read: min_android_version, min_ios_version.
    struct OfferAyet {
        std::int32_t id = 0;
        std::string store_id;      // kept
        std::string landing_page;  // kept
        std::string icon;          // picture address
        std::string name;          // offer title
        std::string description;   // kept
        Tags tags;                 // kept
        std::string icon_large;    // kept
        std::string video_url;     // kept
        std::string platform;      // kept
        std::vector<std::string> platforms;  // kept
        std::vector<std::string> devices;    // kept
        std::string category;                // kept
        std::string conversion_type;         // kept
        std::int32_t conversion_time = 0;    // kept
        std::string conversion_instructions;        // kept
        std::string conversion_instructions_short;  // what the user must do
        std::string conversion_instructions_long;   // kept
        std::vector<std::string> countries;         // kept
        double payout_usd = 0;
        double epc = 0;                 // earnings per click
        std::int32_t daily_cap = 0;     // kept
        std::string tracking_link;      // start address with the placeholder "{subid}"
        std::string created;            // kept
        std::string start_date;         // kept
        std::string end_date;           // kept
        std::int32_t offer_owner = 0;   // kept
        double score = 0;               // kept
        bool require_reservation = false;  // kept
        std::int32_t priority = 0;         // kept
    };
};

struct OfferToroFeed {
    struct Vertical {
        std::string vertical_id;
        std::string vertical_name;
    };

    struct OfferToro {
        std::string offer_id;
        std::string offer_name;      // offer title
        std::string offer_desc;      // kept
        std::string call_to_action;  // first line of the requirements
        std::string disclaimer;      // rest of the requirements
        std::string offer_url;       // kept
        std::string offer_url_easy;  // start address with the placeholder "[USER_ID]"
        double payout = 0;           // US dollars
        std::string payout_type;     // kept
        std::int32_t amount = 0;     // reward in the provider's currency; the sort key
        std::string image_url;       // picture address
        std::string image_url_220x124;       // kept
        std::vector<std::string> countries;  // kept
        std::string platform;                // kept
        std::map<std::string, std::string> category;  // kept
        std::string device;       // kept
        std::string preview_url;  // kept
        std::string package_id;   // kept
        std::vector<Vertical> verticals;  // kept
    };
};

// The maker's own feed, asked through the backend.
struct ZelvoraFeed {
    struct OfferZelvora {
        std::int32_t id = 0;
        std::string anchor;        // offer title
        std::string requirements;  // what the user must do
        std::string icon;          // picture address
        std::string payout;        // US dollars, decimal text with "."
        std::string click_url;     // start address, used unchanged
        std::string handler_url;   // registers the start of the offer
        std::string country;       // kept
    };
};

struct PollfishFeed {
    struct Survey {
        std::int32_t survey_id = 0;
        std::int32_t survey_cpa = 0;  // payout in US cents
        std::string survey_class;     // kept
        std::int32_t survey_ir = 0;   // incidence rate; the sort key of the relevant-surveys order
        std::int32_t survey_loi = 0;  // length in minutes
        std::string survey_lang;      // kept
        std::string reward_name;      // kept
        std::int32_t reward_value = 0;  // kept
        std::string survey_link;        // start address, used unchanged
        std::int32_t remaining_completes = 0;  // kept
    };
};
