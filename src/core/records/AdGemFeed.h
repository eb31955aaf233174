#pragma once
// AdGem's wall answer. The offers are the `data` of the first element of the
// outer `data`; the wall description beside them is not read.

#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

struct AdGemFeed {
    // Not read, so not held: offer_sticker_text_2, offer_sticker_text_3,
    // offer_sticker_color_2, offer_sticker_color_3 (of any type), and the
    // picture member, which the display record carries instead.
    struct OfferAdgem {
        std::string store_id;               // kept
        std::string campaign_id;            // offer id
        std::string tracking_type;          // kept
        std::string epc;                    // earnings per click, decimal text with "."
        std::string icon;                   // picture address
        std::string name;                   // offer title
        std::string url;                    // start address, used unchanged
        std::string instructions;           // what the user must do
        std::string description;            // kept
        std::string short_description;      // kept
        std::string category_1;             // kept
        std::string category_2;             // kept
        std::string amount;                 // reward in hundredths of a dollar, an integer as text
        bool render_sticker = false;        // kept
        std::string offer_sticker_text_1;   // kept
        std::string offer_sticker_color_1;  // kept
    };

    struct Data {
        std::vector<OfferAdgem> data;
    };

    struct Root {
        std::string status;
        std::vector<Data> data;  // empty: no offer list
    };
};

QM_JSON_RECORD(AdGemFeed::OfferAdgem, store_id, campaign_id, tracking_type, epc, icon, name, url, instructions,
               description, short_description, category_1, category_2, amount, render_sticker, offer_sticker_text_1,
               offer_sticker_color_1)
QM_JSON_WRITTEN_ONLY(AdGemFeed::OfferAdgem, store_id, tracking_type, description, short_description, category_1,
                     category_2, render_sticker, offer_sticker_text_1, offer_sticker_color_1)
QM_JSON_RECORD(AdGemFeed::Data, data)
QM_JSON_RECORD(AdGemFeed::Root, status, data)
QM_JSON_WRITTEN_ONLY(AdGemFeed::Root, status)
