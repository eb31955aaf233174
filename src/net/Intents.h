#pragma once
// Every operation the client asks of its backend, as one catalogue shared by
// the senders, which build the argument lists, and the server, which reads
// and verifies them.
//
// A list is "intent=" + verb, then the intent's arguments in a fixed order,
// then "secret=" + CalculateSecret over everything before it, then, for some
// intents, arguments outside the signature. The signature concatenates values
// in order, so the order of the catalogue is the contract between the two
// sides. Intents that name an account by its user id alone carry the session
// token after the secret as well, so the server can tell that the sender owns
// the account.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/QueryText.h"
#include "platform/http/Http.h"

class NETREK;
class StringValidator;
struct Settings;

namespace Intents {

enum class Id {
    CheckEmailExists,
    CreateAccount,
    LoginAccount,
    CheckUpdates,
    GetTransactions,
    FinishTutorialOffer,
    DeleteAccount,
    UpdateProfilePersonal,
    UpdateProfilePaypal,
    UpdateProfileBitcoin,
    UpdateProfileSteam,
    GetAdgatemediaOffers,
    GetZelvoraOffers,
    ZelvoraConversionAppend,
    WelcomeReward,
    GetChestInfo,
    OpenChest,
    CreateReferralCode,
    ReferralDashboard,
    UsePromoCode,
    UseActualPromoCode,
    GetStoreListings,
    Purchase,
    GetGiveawayListings,
    EnterGiveaway,
    GetPurchases,
    PaypalWithdraw,
    // The house ad network's rewarded video: is there one for the user, open a
    // view session, complete it.
    GetRewardedVideo,
    StartRewardedVideo,
    CompleteRewardedVideo,
    Test,
};

// Where a request goes: the backend endpoint, or the conversion handler
// address that an offer of the own feed names.
enum class Target { Endpoint, OfferHandler };

struct Argument {
    std::string_view key;
    // Set for arguments whose value is part of the form ("refreshTransactions=1",
    // "update=personalInfo"); empty when the sender supplies the value.
    std::string_view fixedValue;
};

struct Spec {
    Id id;
    std::string_view verb;
    HttpMethod method;
    Target target;
    bool isSigned;
    std::span<const Argument> arguments;    // after "intent=", before "secret=", in order
    std::span<const Argument> afterSecret;  // outside the signature, in order
};

// Every form, one per Id, in Id order (the four profile updates share a verb).
std::span<const Spec> Catalogue();
const Spec& SpecOf(Id id);

// backend.base_url + "/Authenticate".
std::string EndpointUrl(const Settings& settings);

// Starts the request with the method the catalogue gives the intent.
void Send(NETREK& runner, const std::string& url, Id id, const std::vector<std::string>& arguments);

// --- server side ---

// The value a request carries for a key, if any.
using Lookup = std::function<std::optional<std::string_view>(std::string_view key)>;

// The form a request asks for: its "intent" verb, and for a verb with several
// forms the one whose fixed values it carries. Null when none matches.
const Spec* Match(const Lookup& lookup);

// Rebuilds the signed part from the received values in catalogue order and
// compares the signature with the received "secret" in constant time. A
// missing argument, a missing "secret", a secret of the wrong length or a
// fixed argument holding another value refuse. A form without a signature
// always passes: it has nothing to check.
bool VerifySecret(const Spec& spec, const Lookup& lookup, const StringValidator& validator);

// Looks values up among decoded query pairs, which must outlive the lookup; a key given more than once counts
// as absent, so a repeated argument can never be read one way and signed another.
Lookup LookupIn(const std::vector<QueryText::Pair>& pairs);

// --- builders, one per form, taking values as they go on the wire ---

std::vector<std::string> CheckEmailExists(const StringValidator& v, std::string_view email);
std::vector<std::string> CreateAccount(const StringValidator& v, std::string_view email,
                                       std::string_view passwordDigest);
std::vector<std::string> LoginAccount(const StringValidator& v, std::string_view email,
                                      std::string_view passwordDigest);
std::vector<std::string> CheckUpdates(const StringValidator& v, std::string_view userId, std::string_view token);
std::vector<std::string> GetTransactions(const StringValidator& v, std::string_view userId, std::string_view token);
std::vector<std::string> FinishTutorialOffer(const StringValidator& v, std::string_view token);
std::vector<std::string> DeleteAccount(const StringValidator& v, std::string_view userId,
                                       std::string_view passwordDigest);
std::vector<std::string> UpdateProfilePersonal(const StringValidator& v, std::string_view token,
                                               std::string_view firstName, std::string_view lastName,
                                               std::string_view phoneNumberBase64);
std::vector<std::string> UpdateProfilePaypal(const StringValidator& v, std::string_view token,
                                             std::string_view paypalEmail);
std::vector<std::string> UpdateProfileBitcoin(const StringValidator& v, std::string_view token,
                                              std::string_view bitcoinAddress);
std::vector<std::string> UpdateProfileSteam(const StringValidator& v, std::string_view token,
                                            std::string_view steamProfileUrlBase64,
                                            std::string_view steamTradeUrlBase64);
std::vector<std::string> GetAdgatemediaOffers(const StringValidator& v, std::string_view countryCode);
std::vector<std::string> GetZelvoraOffers();
std::vector<std::string> ZelvoraConversionAppend(const StringValidator& v, std::string_view userId,
                                                 std::string_view googleAdvertisingId, std::string_view offerId,
                                                 std::string_view token);
std::vector<std::string> WelcomeReward(const StringValidator& v, std::string_view token);
std::vector<std::string> GetChestInfo(const StringValidator& v, std::string_view chestType);
std::vector<std::string> OpenChest(const StringValidator& v, std::string_view token, std::string_view userId,
                                   std::string_view chestType);
std::vector<std::string> CreateReferralCode(const StringValidator& v, std::string_view userId, std::string_view code,
                                            std::string_view token);
std::vector<std::string> ReferralDashboard(const StringValidator& v, std::string_view token, std::string_view userId);
std::vector<std::string> UsePromoCode(const StringValidator& v, std::string_view token, std::string_view userId,
                                      std::string_view code, std::string_view googleAdvertisingId, std::string_view ip);
std::vector<std::string> UseActualPromoCode(const StringValidator& v, std::string_view code, std::string_view userId,
                                            std::string_view googleAdvertisingId, std::string_view ip,
                                            std::string_view token);
std::vector<std::string> GetStoreListings(const StringValidator& v, std::string_view viewListings);
std::vector<std::string> Purchase(const StringValidator& v, std::string_view userId, std::string_view email,
                                  std::string_view token, std::int32_t listingId, std::string_view countryName,
                                  std::string_view countryCode);
std::vector<std::string> GetGiveawayListings(const StringValidator& v);
std::vector<std::string> EnterGiveaway(const StringValidator& v, std::string_view userId, std::int32_t giveawayId,
                                       std::string_view token);
std::vector<std::string> GetPurchases(const StringValidator& v, std::string_view token);
std::vector<std::string> PaypalWithdraw(const StringValidator& v, std::string_view userId, std::string_view paypalEmail,
                                        std::string_view token, std::string_view countryName,
                                        std::string_view countryCode);
std::vector<std::string> GetRewardedVideo(const StringValidator& v, std::string_view userId, std::string_view token);
std::vector<std::string> StartRewardedVideo(const StringValidator& v, std::string_view userId, std::string_view token);
std::vector<std::string> CompleteRewardedVideo(const StringValidator& v, std::string_view userId,
                                               std::string_view session, std::string_view token);
// The admin dashboard's listing.
std::vector<std::string> Test(const StringValidator& v, std::string_view accessCode);

}  // namespace Intents
