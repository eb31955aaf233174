#pragma once
// The maker's own offer feed, asked through the backend ("GetZelvoraOffers");
// the page reads `data` and ignores `code`. Its texts are json::Text: the
// page shows nearly all of them, and 10,000 offers read into one store.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

struct ZelvoraFeed {
    struct OfferZelvora {
        std::int32_t id = 0;
        json::Text anchor;        // offer title
        json::Text requirements;  // what the user must do
        json::Text icon;          // picture address
        json::Text payout;        // US dollars, decimal text with "."
        json::Text click_url;     // start address, used unchanged
        json::Text handler_url;   // registers the start of the offer
        json::Text country;       // kept
        json::TextStore texts;    // holds the texts a read filled
    };

    struct Root {
        std::string code;  // not read
        std::vector<OfferZelvora> data;
    };
};

QM_JSON_RECORD(ZelvoraFeed::OfferZelvora, id, anchor, requirements, icon, payout, click_url, handler_url, country)
QM_JSON_WRITTEN_ONLY(ZelvoraFeed::OfferZelvora, country)
QM_JSON_TEXT_STORE(ZelvoraFeed::OfferZelvora, texts)
QM_JSON_RECORD(ZelvoraFeed::Root, code, data)
QM_JSON_WRITTEN_ONLY(ZelvoraFeed::Root, code)
