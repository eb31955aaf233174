#pragma once
// AdGate Media's offer record, relayed by the backend: the answer to
// "GetAdgatemediaOffers" carries a JSON array of these as the text of `data`.

#include <string>

#include "platform/json/JsonRecord.h"

struct AdGateMediaFeed {
    // The feed's picture member is never received nor used: the display
    // record built from this one carries the picture.
    struct OfferAdgatemedia {
        std::string id;
        std::string anchor;        // offer title
        std::string requirements;  // what the user must do
        std::string icon;          // picture address
        std::string epc;           // earnings per click, decimal text with "."
        std::string payout;        // US dollars, decimal text with "."
        std::string click_url;     // start address; the user id is appended to it
    };
};

QM_JSON_RECORD(AdGateMediaFeed::OfferAdgatemedia, id, anchor, requirements, icon, epc, payout, click_url)
