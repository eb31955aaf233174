#pragma once
// OfferToro's offer answer; the offers are `response.offers`.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

struct OfferToroFeed {
    // The request echoed back; not used.
    struct Query {
        std::string pubid;
        std::int32_t appid = 0;
        std::string country;
        std::string platform;
    };

    struct Vertical {
        std::string vertical_id;
        std::string vertical_name;
    };

    // Not held: `category`, a map of text to text that nothing reads; the
    // reader skips it with the other members a record does not list.
    struct OfferToro {
        std::string offer_id;
        std::string offer_name;              // offer title
        std::string offer_desc;              // kept
        std::string call_to_action;          // first line of the requirements
        std::string disclaimer;              // rest of the requirements
        std::string offer_url;               // kept
        std::string offer_url_easy;          // start address with the placeholder "[USER_ID]"
        double payout = 0;                   // US dollars
        std::string payout_type;             // kept
        std::int32_t amount = 0;             // reward in the provider's currency; the sort key
        std::string image_url;               // picture address
        std::string image_url_220x124;       // kept
        std::vector<std::string> countries;  // kept
        std::string platform;                // kept
        std::string device;                  // kept
        std::string preview_url;             // kept
        std::string package_id;              // kept
        std::vector<Vertical> verticals;     // kept
    };

    struct Response {
        std::string currency_name;
        std::int32_t offers_count = 0;
        std::vector<OfferToro> offers;
    };

    struct Root {
        Query query;
        Response response;
        std::string error;
    };
};

QM_JSON_RECORD(OfferToroFeed::Query, pubid, appid, country, platform)
QM_JSON_RECORD(OfferToroFeed::Vertical, vertical_id, vertical_name)
QM_JSON_RECORD(OfferToroFeed::OfferToro, offer_id, offer_name, offer_desc, call_to_action, disclaimer, offer_url,
               offer_url_easy, payout, payout_type, amount, image_url, image_url_220x124, countries, platform, device,
               preview_url, package_id, verticals)
QM_JSON_WRITTEN_ONLY(OfferToroFeed::OfferToro, offer_desc, offer_url, payout_type, image_url_220x124, countries,
                     platform, device, preview_url, package_id, verticals)
QM_JSON_RECORD(OfferToroFeed::Response, currency_name, offers_count, offers)
QM_JSON_WRITTEN_ONLY(OfferToroFeed::Response, currency_name, offers_count)
QM_JSON_RECORD(OfferToroFeed::Root, query, response, error)
QM_JSON_WRITTEN_ONLY(OfferToroFeed::Root, query, error)
