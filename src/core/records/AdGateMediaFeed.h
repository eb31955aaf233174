#pragma once
// AdGate Media's offer record, relayed by the backend: the answer to
// "GetAdgatemediaOffers" carries a JSON array of these as the text of `data`.
// Every member is read, and all are texts: json::Text, in one store per feed.

#include "platform/json/JsonRecord.h"

struct AdGateMediaFeed {
    // The feed's picture member is never received nor used: the display
    // record built from this one carries the picture.
    struct OfferAdgatemedia {
        json::Text id;
        json::Text anchor;        // offer title
        json::Text requirements;  // what the user must do
        json::Text icon;          // picture address
        json::Text epc;           // earnings per click, decimal text with "."
        json::Text payout;        // US dollars, decimal text with "."
        json::Text click_url;     // start address; the user id is appended to it
        json::TextStore texts;    // holds the texts a read filled
    };
};

QM_JSON_RECORD(AdGateMediaFeed::OfferAdgatemedia, id, anchor, requirements, icon, epc, payout, click_url)
QM_JSON_TEXT_STORE(AdGateMediaFeed::OfferAdgatemedia, texts)
