#pragma once
// Store records: listings, giveaways and deliveries as the backend sends them,
// and the answers that carry them. The pages parse these answers from the raw
// body, not through the request runner's {code, data}.

#include <cstdint>
#include <string>
#include <vector>

#include "core/records/SharedPicture.h"
#include "platform/json/JsonRecord.h"

struct StoreClass {
    // A listing's card and the popup it opens each hold a copy; the picture the
    // card downloads reaches the popup, and the cached list, through the shared
    // `spriteIcon` (see SharedPicture).
    struct Listing {
        std::int32_t id = 0;
        std::string type;    // "withdraw", "giftcode", "mystery" or "game"
        std::string textId;  // kept, not used
        std::string name;
        std::string description;
        std::string deliveryTime;
        double price = 0;           // US dollars; costs price × coinValue coins
        std::string topPrizes;      // mystery box: prizes separated by ","
        std::string otherPrizes;    // mystery box: prizes separated by ","
        std::int32_t treshold = 0;  // kept, not used; the wire key is spelled so
        std::string icon;           // picture address
        SharedPicture spriteIcon;   // filled by the card's download; never sent or received
    };

    // The answer to "GetStoreListings".
    struct Root {
        std::string code;  // "rListingsReceived" when `data` holds the listings
        std::vector<Listing> data;
    };

    // Shared with its popup as a listing is.
    struct Giveaway {
        std::int32_t index = 0;  // position in the list on display; set by the page, not the backend
        std::int32_t id = 0;
        std::string code;  // the key kept in participatingGiveaways
        std::string name;
        std::int32_t entryFee = 0;  // coins
        std::int32_t started = 0;   // Unix time; kept, not used
        std::int32_t ends = 0;      // Unix time
        std::string icon;           // picture address
        std::int32_t participants = 0;
        std::int32_t status = 0;   // 0 ended; any other value open
        std::string winner;        // shown once ended
        SharedPicture spriteIcon;  // filled by the card's download; never sent or received
    };

    // The answer to "GetGiveawayListings".
    struct GiveawayRoot {
        std::string code;  // "rGiveawaysReceived" when `data` holds the giveaways
        std::vector<Giveaway> data;
    };

    struct Delivery {
        std::int32_t id = 0;  // kept, not used
        std::string textId;   // kept, not used
        std::string name;
        std::int32_t date = 0;     // Unix time of the order
        std::int32_t status = 0;   // 0 under review, 1 approved, 2 completed and sent
        std::string deliveryDate;  // as the backend writes it; empty until reviewed
    };

    // The answer to "GetPurchases".
    struct DeliveryRoot {
        std::string code;  // "successGetPurchases" when `data` holds the orders
        std::vector<Delivery> data;
    };
};

// The backend's member names; the pictures are never read or written.
QM_JSON_RECORD(StoreClass::Listing, id, type, textId, name, description, deliveryTime, price, topPrizes, otherPrizes,
               treshold, icon)
QM_JSON_RECORD(StoreClass::Root, code, data)
QM_JSON_RECORD(StoreClass::Giveaway, index, id, code, name, entryFee, started, ends, icon, participants, status, winner)
QM_JSON_RECORD(StoreClass::GiveawayRoot, code, data)
QM_JSON_RECORD(StoreClass::Delivery, id, textId, name, date, status, deliveryDate)
QM_JSON_RECORD(StoreClass::DeliveryRoot, code, data)
