/*
 * Builds one fixed save record and copies such records into a live Controller, or prints them as
 * JSON. The copy and the record meet through the field list macro, so both types must have each
 * listed member under the same name.
 */
#include "support/SampleAccount.h"

#include "core/Controller.h"
#include "core/SaveControllerJson.h"
#include "platform/crypto/Base64.h"

SaveController SampleAccount() {
    SaveController s;
    s.coins = 1500;
    s.coinValue = 1000;
    s.coinBuyValue = 800;
    s.userId = "48213";
    s.token = "sample-session-token";
    s.firstName = "Emma";
    s.lastName = "Novak";
    s.email = "emma.novak@example.org";
    // Kept encoded, as are the two Steam addresses below; compare against the constants only after
    // decoding.
    s.phoneNumber = crypto::Base64Encode(kSamplePhoneNumber);
    s.paypalEmail = "emma.payouts@example.org";
    s.bitcoinAddress = "bc1qar0srrr7xfkvy5l643lydnw9re59gtzzwf5mdq";
    s.steamProfileUrl = crypto::Base64Encode(kSampleSteamProfileUrl);
    s.steamTradeUrl = crypto::Base64Encode(kSampleSteamTradeUrl);
    // Earned less spent equals the balance: 2350 - 850 = 1500 coins.
    s.coinsEarned = 2350;
    s.coinsSpent = 850;
    s.lastDailyReward = 1'699'990'000;  // a few hours before the fake clock's start
    s.finishedTutorialOffer = 1;
    s.usedReferralCode = 1;
    s.hasConfirmedCountry = 1;
    s.countryName = "United States";
    s.countryCode = "US";
    s.sessionNumber = 7;  // not the run that asks for a rating
    return s;
}

void ApplySaveRecord(const SaveController& record, Controller& controller) {
// Expands to one assignment for each field in the list, so a field added there is copied without a
// change here.
#define QM_APPLY_SAVED_FIELD(m) controller.m = record.m;
    QM_SAVE_CONTROLLER_FIELDS(QM_APPLY_SAVED_FIELD)
#undef QM_APPLY_SAVED_FIELD
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SaveController.
void PrintTo(const SaveController& record, std::ostream* os) {
    *os << json::WriteObject(record);
}
