#pragma once
// The referral dashboard's answer. The dashboard popup (ReferralDashboardBanner)
// lives in a feature folder and the backend writes the same answer, so the
// records live here and the popup aliases them.

#include <cstdint>
#include <string>

#include "platform/json/JsonRecord.h"

struct ReferralDashboardBannerData {
    struct Data {
        std::string referralCode;
        std::int32_t referralUses = 0;      // referred users
        std::int32_t referralEarnings = 0;  // hundredths of a US dollar
    };

    // The answer to "ReferralDashboard", read from the raw body; the status word
    // is not consulted.
    struct Root {
        std::string code;
        Data data;
    };
};

QM_JSON_RECORD(ReferralDashboardBannerData::Data, referralCode, referralUses, referralEarnings)
QM_JSON_RECORD(ReferralDashboardBannerData::Root, code, data)
