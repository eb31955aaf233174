#pragma once
// The maker's own offer feed, asked through the backend ("GetZelvoraOffers");
// the page reads `data` and ignores `code`.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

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

    struct Root {
        std::string code;  // not read
        std::vector<OfferZelvora> data;
    };
};

QM_JSON_RECORD(ZelvoraFeed::OfferZelvora, id, anchor, requirements, icon, payout, click_url, handler_url, country)
QM_JSON_WRITTEN_ONLY(ZelvoraFeed::OfferZelvora, country)
QM_JSON_RECORD(ZelvoraFeed::Root, code, data)
QM_JSON_WRITTEN_ONLY(ZelvoraFeed::Root, code)
