// Controller fields by name, as text: what the headless driver's "state"
// command prints. The token is deliberately absent.

#include <variant>

#include <fmt/format.h>

#include "core/Controller.h"

namespace {

using FieldPtr = std::variant<std::int32_t Controller::*, bool Controller::*, std::string Controller::*>;

// Holds a pointer to member, not a value, so one constant table serves any controller and a lookup
// reads what the field holds at that moment.
struct Field {
    std::string_view name;
    FieldPtr ptr;
};

// Takes the key from the member's own spelling, so the two cannot drift apart. Renaming a member
// therefore also renames the key a driver command has to use.
#define QM_FIELD(f) Field{#f, &Controller::f}

// A member missing from this table is reported as unknown unless FieldText handles it separately,
// as it does for four lists. Only int32, bool and string members fit FieldPtr; another type does
// not compile.
const Field kFields[] = {
    QM_FIELD(firstStart), QM_FIELD(gotUpdates), QM_FIELD(timer), QM_FIELD(deviceLocale), QM_FIELD(countryName),
    QM_FIELD(countryCode), QM_FIELD(IP), QM_FIELD(sessionNumber), QM_FIELD(sessionSaved), QM_FIELD(ironSrcAppKey),
    QM_FIELD(coins), QM_FIELD(coinValue), QM_FIELD(coinBuyValue), QM_FIELD(cChestType), QM_FIELD(woodChests),
    QM_FIELD(ironChests), QM_FIELD(bronzeChests), QM_FIELD(silverChests), QM_FIELD(goldChests), QM_FIELD(userId),
    QM_FIELD(firstName), QM_FIELD(lastName), QM_FIELD(email), QM_FIELD(phoneNumber), QM_FIELD(paypalEmail),
    QM_FIELD(bitcoinAddress), QM_FIELD(steamProfileUrl), QM_FIELD(steamTradeUrl), QM_FIELD(coinsEarned),
    QM_FIELD(coinsSpent), QM_FIELD(lastDailyReward), QM_FIELD(finishedTutorialOffer), QM_FIELD(usedReferralCode),
    QM_FIELD(hasConfirmedCountry), QM_FIELD(nonCompletedOffersAmount), QM_FIELD(tutorialOfferReward),
    QM_FIELD(minimumPaypalTreshold), QM_FIELD(page), QM_FIELD(enableAdgatemedia), QM_FIELD(enableIronsrc),
    QM_FIELD(enableAdgem), QM_FIELD(enableOffertoro), QM_FIELD(enableAyet), QM_FIELD(enablePollfish),
    QM_FIELD(enableZelvora), QM_FIELD(updatedAdgatemediaOfferTime), QM_FIELD(updatedAdgemOfferTime),
    QM_FIELD(updatedToroOfferTime), QM_FIELD(updatedAyetOfferTime), QM_FIELD(updatedZelvoraOfferTime),
    QM_FIELD(updatedPollfishOfferTime), QM_FIELD(viewListings), QM_FIELD(updatedWithdrawStoreTime),
    QM_FIELD(updatedGiftcodeStoreTime), QM_FIELD(updatedMysteryStoreTime), QM_FIELD(updatedGameStoreTime),
    QM_FIELD(updatedGiveawayTime), QM_FIELD(updatedDeliveryTime), QM_FIELD(updateTransactionsSwitch),
    QM_FIELD(openDeliveryStatusPanel), QM_FIELD(lastReferralFetchedTime), QM_FIELD(isReferralPartner),
    QM_FIELD(coinsPerReferral), QM_FIELD(referralCode), QM_FIELD(referredUsers), QM_FIELD(referralEarnings),
    QM_FIELD(downloadOfferImages), QM_FIELD(googleAdvertisingId),
};

#undef QM_FIELD

}  // namespace

// Names match exactly, case included: "IP" is found, "ip" is not. A known field that is empty
// gives an empty string, which differs from the nullopt of an unknown name.
std::optional<std::string> Controller::FieldText(std::string_view field) const {
    for (const Field& f : kFields) {
        if (f.name != field) continue;
        // The lambda is instantiated once per pointer type in FieldPtr, and the stored alternative
        // picks which one runs. With coins at 250 the answer is "250"; an untouched referredUsers
        // gives "-4".
        return std::visit(
            [this](auto ptr) -> std::string {
                const auto& value = this->*ptr;
                // decltype(value) is a const reference, so it must be decayed first; otherwise
                // neither type test would match.
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, bool>)
                    return value ? "true" : "false";
                else if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
                    return value;
                else
                    return fmt::format("{}", value);
            },
            f.ptr);
    }
    // Lists answer with their length.
    if (field == "transactions") return fmt::format("{}", transactions.size());
    if (field == "myOffers") return fmt::format("{}", myOffers.size());
    if (field == "countries") return fmt::format("{}", countries.size());
    if (field == "participatingGiveaways") return fmt::format("{}", participatingGiveaways.size());
    // A request for the token ends here as well, so the caller gets the same answer as for a
    // misspelled name.
    return std::nullopt;
}
