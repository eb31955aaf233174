#pragma once
// The chest page's and the referral dashboard's response records, member for
// member as the client reads them from the raw body. The prize record is the
// client's own.

#include <cstdint>
#include <string>
#include <vector>

#include "core/records/ChestInfoCanvasData.h"
#include "platform/json/JsonRecord.h"

namespace rewardstest {

struct ChestRoot {
    std::string code;
    std::vector<ChestInfoCanvasData::Datum> data;
    std::int32_t winId = 0;
    std::int32_t winCoins = 0;
};

struct ReferralData {
    std::string referralCode;
    std::int32_t referralUses = 0;
    std::int32_t referralEarnings = 0;
};

struct ReferralRoot {
    std::string code;
    ReferralData data;
};

}  // namespace rewardstest

QM_JSON_RECORD(rewardstest::ChestRoot, code, data, winId, winCoins)
QM_JSON_RECORD(rewardstest::ReferralData, referralCode, referralUses, referralEarnings)
QM_JSON_RECORD(rewardstest::ReferralRoot, code, data)
