#pragma once
// Offer records: the display and my-offers record, and the transaction
// history record. Both are written to side files in member order, so the
// order of the members below is part of the file format.

#include <cstdint>
#include <string>

#include "core/records/SharedPicture.h"
#include "platform/json/JsonRecord.h"

struct OfferClass {
    // One offer as cards, the details popup and My Offers show it; built from a
    // provider record, and read back from the My Offers side file. The card,
    // its popup and My Offers each hold a copy; the picture the card downloads
    // reaches all of them through the shared `sprite` (see SharedPicture).
    struct Offer {
        std::string id;  // the provider's offer id; transactions name the offer by it
        std::string title;
        std::string provider;      // "AdGateMedia", "ZELVORA", or empty for the other providers
        std::string reward;        // payout in US dollars as decimal text with "."
        std::string requirements;  // what the user must do
        std::string clickUrl;      // start address, the user's identifiers already filled in
        std::string handlerUrl;    // own feed only: registers the start of the offer
        std::string photoUrl;      // empty for surveys
        SharedPicture sprite;      // downloaded picture, in memory only; never in the file
        // "0" not completed, "1" completed, "2" revoked; other words show no status.
        // Empty by default: the builders set "0", and a file record without it keeps it empty.
        std::string status;
    };

    struct Transaction {
        std::string name;           // offer title, giveaway name, ...
        std::string provider;       // provider or source name
        std::string transactionId;  // equal ids are the same transaction
        std::string offerId;        // links to Offer::id
        std::int32_t payout = 0;    // coins; negative for a spending
        std::string status;         // "0" not yet credited; any other value credited
        std::int32_t date = 0;      // Unix time
    };
};

// The side files' member order; the picture is never written or read.
QM_JSON_RECORD(OfferClass::Offer, id, title, provider, reward, requirements, clickUrl, handlerUrl, photoUrl, status)
QM_JSON_RECORD(OfferClass::Transaction, name, provider, transactionId, offerId, payout, status, date)
