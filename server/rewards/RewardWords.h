#pragma once
// The status words of the reward intents, as the client's pages handle them.

namespace rewards::words {

inline constexpr const char* kRewardReceived = "successRewardReceived";
inline constexpr const char* kRewardAlreadyReceived = "successRewardAlreadyReceived";

inline constexpr const char* kChestItems = "successChestItems";
inline constexpr const char* kChestOpen = "successChestOpen";
// Opening a chest the account does not have; the chest page shows nothing
// for it and waits for the next update of the counts.
inline constexpr const char* kNoChest = "noChestAvailable";

inline constexpr const char* kCodeCreationSuccess = "codeCreationSuccess";
inline constexpr const char* kCodeAlreadyExists = "codeAlreadyExists";
inline constexpr const char* kAlreadyReferralPartner = "alreadyReferralPartner";
inline constexpr const char* kReferralDashboard = "successReferralDashboard";
inline constexpr const char* kNotReferralPartner = "notReferralPartner";

inline constexpr const char* kCodeUsedSuccess = "codeUsedSuccess";
inline constexpr const char* kCodeNotExist = "codeNotExist";
inline constexpr const char* kCodeAlreadyUsed = "codeAlreadyUsed";

}  // namespace rewards::words
