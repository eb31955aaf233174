/*
 * Describes the answer as nested plain records, from the root through its offers to their tags,
 * and registers each with the JSON layer. The registrations at the end decide what is written and
 * which members the app's read fills, so a member's declaration and its registration must change
 * together.
 */
#pragma once
// ayeT-Studios' offer answer.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

struct AyetFeed {
    struct Tags {
        std::string tab;
    };

    // Not read, so not held: min_android_version, min_ios_version (of any type).
    struct OfferAyet {
        // A number here, while OfferClass::Offer holds its id as text, so it has to be converted
        // when a display record is built.
        std::int32_t id = 0;
        std::string store_id;                       // kept
        std::string landing_page;                   // kept
        std::string icon;                           // picture address
        std::string name;                           // offer title
        std::string description;                    // kept
        // Written-only as a whole, so a read skips the nested object and `tab` stays empty,
        // although Tags itself lists it as an ordinary member.
        Tags tags;                                  // kept
        std::string icon_large;                     // kept
        std::string video_url;                      // kept
        std::string platform;                       // kept
        std::vector<std::string> platforms;         // kept
        std::vector<std::string> devices;           // kept
        std::string category;                       // kept
        std::string conversion_type;                // kept
        std::int32_t conversion_time = 0;           // kept
        std::string conversion_instructions;        // kept
        // The only one of the three instruction texts that a read fills; the other two stay empty.
        std::string conversion_instructions_short;  // what the user must do
        std::string conversion_instructions_long;   // kept
        std::vector<std::string> countries;         // kept
        // A number, unlike the decimal texts of some other feeds, so the written form isn't
        // preserved: 1.50 and 1.5 read as the same value.
        double payout_usd = 0;
        double epc = 0;                    // earnings per click
        std::int32_t daily_cap = 0;        // kept
        std::string tracking_link;         // start address with the placeholder "{subid}"
        std::string created;               // kept
        std::string start_date;            // kept
        std::string end_date;              // kept
        std::int32_t offer_owner = 0;      // kept
        double score = 0;                  // kept
        bool require_reservation = false;  // kept
        std::int32_t priority = 0;         // kept
    };

    struct Root {
        // Written-only, like the count below, so after a read it is empty whatever the provider
        // sent and can't be used to tell success from failure.
        std::string status;
        std::int32_t num_offers = 0;
        // Take the number of offers from this list's size: after a read of three offers,
        // `num_offers` is still 0.
        std::vector<OfferAyet> offers;
    };
};

// A new member needs its name in its record's list to be part of the JSON, and also in the
// written-only list if the app doesn't use it. A member the app starts to use must leave the
// written-only list, or it keeps its default after every read.
QM_JSON_RECORD(AyetFeed::Tags, tab)
QM_JSON_RECORD(AyetFeed::OfferAyet, id, store_id, landing_page, icon, name, description, tags, icon_large, video_url,
               platform, platforms, devices, category, conversion_type, conversion_time, conversion_instructions,
               conversion_instructions_short, conversion_instructions_long, countries, payout_usd, epc, daily_cap,
               tracking_link, created, start_date, end_date, offer_owner, score, require_reservation, priority)
QM_JSON_WRITTEN_ONLY(AyetFeed::OfferAyet, store_id, landing_page, description, tags, icon_large, video_url, platform,
                     platforms, devices, category, conversion_type, conversion_time, conversion_instructions,
                     conversion_instructions_long, countries, daily_cap, created, start_date, end_date, offer_owner,
                     score, require_reservation, priority)
QM_JSON_RECORD(AyetFeed::Root, status, num_offers, offers)
QM_JSON_WRITTEN_ONLY(AyetFeed::Root, status, num_offers)
