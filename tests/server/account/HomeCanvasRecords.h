#pragma once
// The home page's update-check records, member for member as the client reads
// them: amounts as JSON strings, switches and counts as JSON integers.

#include <cstdint>
#include <string>

#include "platform/json/JsonRecord.h"

namespace accounttest::HomeCanvas {

struct Main {
    std::string coins, coinsEarned, coinValue, coinBuyValue, tutorialOfferReward, minimumPaypalTreshold,
        paypalWithdrawFee;
    std::int32_t isReferralPartner = 0;
    std::int32_t enableAdgatemedia = 0, enableIronsrc = 0, enableAdgem = 0, enableAyet = 0, enablePollfish = 0,
                 enableZelvora = 0;
    std::int32_t coinsPerReferral = 0;
    std::int32_t woodChests = 0, ironChests = 0, bronzeChests = 0, silverChests = 0, goldChests = 0;
};

struct Root {
    Main main;
    std::string transactions;  // a JSON array of the history record, as a text
};

}  // namespace accounttest::HomeCanvas

QM_JSON_RECORD(accounttest::HomeCanvas::Main, coins, coinsEarned, coinValue, coinBuyValue, tutorialOfferReward,
               minimumPaypalTreshold, paypalWithdrawFee, isReferralPartner, enableAdgatemedia, enableIronsrc,
               enableAdgem, enableAyet, enablePollfish, enableZelvora, coinsPerReferral, woodChests, ironChests,
               bronzeChests, silverChests, goldChests)
QM_JSON_RECORD(accounttest::HomeCanvas::Root, main, transactions)
