#pragma once
// The chest prize record. The chest page (ChestInfoCanvas) lives in a feature
// folder, but the controller caches these lists, so the record lives here and
// the page aliases it (`using Datum = ChestInfoCanvasData::Datum;`).

#include <cstdint>
#include <string>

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
};

// The backend's member names.
QM_JSON_RECORD(ChestInfoCanvasData::Datum, id, title, imageUrl, description, ord)
