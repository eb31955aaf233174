#pragma once
// The admin dashboard's answer. The page (AdminDashboardCanvas) lives in a
// feature folder and the backend writes the same answer, so the records live
// here and the page aliases them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

struct AdminDashboardCanvasData {
    // A user id as the bytes it stands for.
    struct UserId {
        std::string type;                // "Buffer"
        std::vector<std::int32_t> data;  // one element per byte, 0 to 255
    };

    struct Transaction {
        std::int32_t id = 0;
        std::string name;           // offer name
        std::string provider;       // "AdGateMedia", "AdGem", "OfferToro", "Pollfish", "AyeTStudios", ...
        std::string transactionId;  // the provider's
        std::string offerId;        // the provider's
        UserId userId;
        std::int32_t payout = 0;  // coins; negative for a deduction
        std::string status;
        std::int32_t date = 0;  // Unix time
    };

    // The answer to "test", read from the raw body; the status word is not consulted.
    struct Root {
        std::string code;
        std::vector<Transaction> data;
    };
};

QM_JSON_RECORD(AdminDashboardCanvasData::UserId, type, data)
QM_JSON_RECORD(AdminDashboardCanvasData::Transaction, id, name, provider, transactionId, offerId, userId, payout,
               status, date)
QM_JSON_RECORD(AdminDashboardCanvasData::Root, code, data)
