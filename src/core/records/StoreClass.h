#pragma once
// Store records: listings, giveaways and deliveries as the backend sends them.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/json/JsonRecord.h"
#include "platform/ui/Widget.h"

struct StoreClass {
    struct Listing {
        std::int32_t id = 0;
        std::string type;  // "withdraw", "giftcode", "mystery" or "game"
        std::string textId;  // kept, not used
        std::string name;
        std::string description;
        std::string deliveryTime;
        double price = 0;         // US dollars; costs price × coinValue coins
        std::string topPrizes;    // mystery box: prizes separated by ","
        std::string otherPrizes;  // mystery box: prizes separated by ","
        std::int32_t treshold = 0;  // kept, not used; the wire key is spelled so
        std::string icon;           // picture address
        std::shared_ptr<const Image> spriteIcon;  // filled by the card's download; never sent or received
    };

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
        std::int32_t status = 0;  // 0 ended; any other value open
        std::string winner;       // shown once ended
        std::shared_ptr<const Image> spriteIcon;  // filled by the card's download; never sent or received
    };

    struct Delivery {
        std::int32_t id = 0;  // kept, not used
        std::string textId;   // kept, not used
        std::string name;
        std::int32_t date = 0;     // Unix time of the order
        std::int32_t status = 0;   // 0 under review, 1 approved, 2 completed and sent
        std::string deliveryDate;  // as the backend writes it; empty until reviewed
    };
};

// The backend's member names; the pictures are never read or written.
QM_JSON_RECORD(StoreClass::Listing, id, type, textId, name, description, deliveryTime, price, topPrizes, otherPrizes,
               treshold, icon)
QM_JSON_RECORD(StoreClass::Giveaway, index, id, code, name, entryFee, started, ends, icon, participants, status, winner)
QM_JSON_RECORD(StoreClass::Delivery, id, textId, name, date, status, deliveryDate)
