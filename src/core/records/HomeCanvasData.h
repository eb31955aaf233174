#pragma once
// The update-check answer. The home page (HomeCanvas) reads it and the local
// backend writes it, so the records live here and the page aliases them
// (`using Main = HomeCanvasData::Main;`).

#include <cstdint>
#include <string>

#include "platform/json/JsonRecord.h"

struct HomeCanvasData {
    // The balance, the economy and the switches. Amounts travel as texts,
    // switches and counts as numbers: the member types are part of the wire.
    struct Main {
        std::string coins, coinsEarned, coinValue, coinBuyValue, tutorialOfferReward, minimumPaypalTreshold;
        std::string paypalWithdrawFee;  // sent, not used
        std::int32_t isReferralPartner = 0;
        std::int32_t enableAdgatemedia = 0, enableIronsrc = 0, enableAdgem = 0, enableAyet = 0, enablePollfish = 0,
                     enableZelvora = 0;
        std::int32_t coinsPerReferral = 0;
        std::int32_t woodChests = 0, ironChests = 0, bronzeChests = 0, silverChests = 0, goldChests = 0;
    };

    struct Root {
        Main main;
        std::string transactions;  // a JSON array of OfferClass::Transaction, as a text
    };
};

QM_JSON_RECORD(HomeCanvasData::Main, coins, coinsEarned, coinValue, coinBuyValue, tutorialOfferReward,
               minimumPaypalTreshold, paypalWithdrawFee, isReferralPartner, enableAdgatemedia, enableIronsrc,
               enableAdgem, enableAyet, enablePollfish, enableZelvora, coinsPerReferral, woodChests, ironChests,
               bronzeChests, silverChests, goldChests)
QM_JSON_RECORD(HomeCanvasData::Root, main, transactions)
