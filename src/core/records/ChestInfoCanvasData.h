#pragma once
// The chest records. The chest page (ChestInfoCanvas) lives in a feature
// folder, but the controller caches the prize lists, so the records live here
// and the page aliases them (`using Datum = ChestInfoCanvasData::Datum;`).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

struct ChestInfoCanvasData {
    // One possible prize of a chest.
    struct Datum {
        std::int32_t id = 0;  // the backend names the won prize by it
        std::string title;
        std::string imageUrl;
        std::string description;  // carried, not shown
        std::int32_t ord = 0;     // carried, not used: rows follow the list order
    };

    // The whole answer of "GetChestInfo" and "OpenChest", read from the raw body.
    struct Root {
        std::string code;
        std::vector<Datum> data;    // the prizes ("successChestItems")
        std::int32_t winId = 0;     // the prize won ("successChestOpen")
        std::int32_t winCoins = 0;  // the coins won ("successChestOpen")
    };
};

// The backend's member names.
QM_JSON_RECORD(ChestInfoCanvasData::Datum, id, title, imageUrl, description, ord)
QM_JSON_RECORD(ChestInfoCanvasData::Root, code, data, winId, winCoins)
