/*
 * Writes a user, a session token and the economy values as one comma-separated text. AccountText
 * fixes the order of the keys and FlatText does the joining. A new key must be placed with the
 * client's first-match search in mind.
 */
#include "server/account/AccountText.h"

#include <cstdint>

namespace account {
namespace {

// Values are joined without escaping: token "ab" and coins 120 give "token:ab,coins:120". A comma
// inside a value would start a false entry, so texts must be checked before they are stored.
class FlatText {
public:
    void Add(std::string_view key, std::string_view value) {
        if (!text_.empty()) text_ += ',';
        text_ += key;
        text_ += ':';
        text_ += value;
    }
    void Add(std::string_view key, std::int64_t value) { Add(key, std::to_string(value)); }
    // Moves the text out, so the builder is finished after this call.
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

}  // namespace

std::string AccountText(const accounts::User& user, std::string_view token, const EconomySettings& economy) {
    FlatText t;
    t.Add("token", token);
    t.Add("userId", user.userId);
    t.Add("coins", user.coins);
    t.Add("coinsEarned", user.coinsEarned);
    t.Add("coinsSpent", user.coinsSpent);
    t.Add("coinValue", economy.coinValue);
    t.Add("coinBuyValue", economy.coinBuyValue);
    t.Add("tutorialOfferReward", economy.tutorialOfferReward);
    t.Add("minimumPaypalTreshold", economy.minimumPaypalTreshold);
    t.Add("enableAdgatemedia", economy.enableAdgatemedia);
    t.Add("enableIronsrc", economy.enableIronsrc);
    t.Add("enableAdgem", economy.enableAdgem);
    t.Add("enableAyet", economy.enableAyet);
    t.Add("enablePollfish", economy.enablePollfish);
    t.Add("enableZelvora", economy.enableZelvora);
    t.Add("coinsPerReferral", economy.coinsPerReferral);
    t.Add("lastDailyReward", user.lastDailyReward);
    t.Add("finishedTutorialOffer", user.finishedTutorialOffer);
    // Typed texts last, the address first among them: it is the one the
    // server checked on the way in.
    t.Add("email", user.email);
    t.Add("firstName", user.firstName);
    t.Add("lastName", user.lastName);
    // The profile editor stores the phone number as the Base64 it received, and it goes out still
    // encoded; the Steam links do the same.
    t.Add("phoneNumber", user.phoneNumber);
    t.Add("paypalEmail", user.paypalEmail);
    t.Add("bitcoinAddress", user.bitcoinAddress);
    t.Add("steamProfileUrl", user.steamProfileUrl);
    t.Add("steamTradeUrl", user.steamTradeUrl);
    return t.Take();
}

}  // namespace account
