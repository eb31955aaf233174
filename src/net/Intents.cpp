/*
 * Holds the table of backend operations and the code that writes and checks requests from it. On
 * the sending side a typed builder passes its values to Build(), which puts them into the form's
 * slots, signs the list and appends the unsigned details. On the receiving side Match() picks the
 * form from the request and VerifySecret() rebuilds the same signed list to compare signatures.
 * Both sides walk the same argument tables, so changing the order of a table changes the signature
 * on both. The table is constant, and references into it stay valid for the whole run.
 */
#include "net/Intents.h"

#include <array>
#include <cstdlib>

#include <openssl/crypto.h>

#include "net/StringValidator.h"

namespace Intents {
namespace {

using A = Argument;
constexpr HttpMethod kPost = HttpMethod::Post;
constexpr HttpMethod kGet = HttpMethod::Get;
constexpr Target kEndpoint = Target::Endpoint;

// An empty second member marks an open slot that the builder must supply. The order of the entries
// in these tables is the order on the wire and under the signature.
constexpr A kEmail[] = {{"email", {}}};
constexpr A kEmailPassword[] = {{"email", {}}, {"password", {}}};
// The last entry is fixed, so the builder passes two values for these three arguments and Build()
// writes "refreshTransactions=1" itself.
constexpr A kCheckUpdates[] = {{"userId", {}}, {"token", {}}, {"refreshTransactions", "1"}};
constexpr A kUserId[] = {{"userId", {}}};
constexpr A kToken[] = {{"token", {}}};
constexpr A kUserIdPassword[] = {{"userId", {}}, {"password", {}}};
// This form and the next three share the verb "UpdateProfile"; the fixed "update" value is what
// lets Match() tell them apart, so it has to differ in each.
constexpr A kUpdatePersonal[] = {{"token", {}}, {"update", "personalInfo"}};
constexpr A kUpdatePaypal[] = {{"token", {}}, {"update", "paypalInfo"}};
constexpr A kUpdateBitcoin[] = {{"token", {}}, {"update", "bitcoinInfo"}};
constexpr A kUpdateSteam[] = {{"token", {}}, {"update", "steamInfo"}};
// Used after the secret, so these values are not covered by the signature.
constexpr A kPersonalDetails[] = {{"firstName", {}}, {"lastName", {}}, {"phoneNumber", {}}};
constexpr A kPaypalDetails[] = {{"paypalEmail", {}}};
constexpr A kBitcoinDetails[] = {{"bitcoinAddress", {}}};
constexpr A kSteamDetails[] = {{"steamProfileUrl", {}}, {"steamTradeUrl", {}}};
constexpr A kCountry[] = {{"country", {}}};
constexpr A kConversion[] = {{"userId", {}}, {"gaid", {}}, {"offerId", {}}};
// Shared by the chest information and the store listings, which both send their selector under
// "type".
constexpr A kType[] = {{"type", {}}};
constexpr A kOpenChest[] = {{"token", {}}, {"userId", {}}, {"type", {}}};
constexpr A kReferralCode[] = {{"userId", {}}, {"code", {}}};
constexpr A kTokenUserId[] = {{"token", {}}, {"userId", {}}};
// Here the token is part of the signed list. The next form has the same other arguments in another
// order and sends its token after the secret, so the two tables cannot be merged.
constexpr A kUsePromoCode[] = {{"token", {}}, {"userId", {}}, {"code", {}}, {"gaid", {}}, {"ip", {}}};
constexpr A kUseActualPromoCode[] = {{"code", {}}, {"userId", {}}, {"gaid", {}}, {"ip", {}}};
constexpr A kPurchase[] = {{"userId", {}}, {"email", {}}, {"token", {}}, {"id", {}}, {"locale", {}}};
constexpr A kEnterGiveaway[] = {{"userId", {}}, {"giveawayId", {}}};
constexpr A kPaypalWithdraw[] = {{"userId", {}}, {"email", {}}, {"token", {}}, {"locale", {}}};
constexpr A kAccessCode[] = {{"accessCode", {}}};
constexpr A kUserIdSession[] = {{"userId", {}}, {"session", {}}};
// An empty list, for forms that have no arguments in the signed part, after the secret, or both.
constexpr std::span<const A> kNone;

// In Id order; SpecOf indexes it.
constexpr Spec kCatalogue[] = {
    {Id::CheckEmailExists, "CheckEmailExists", kPost, kEndpoint, true, kEmail, kNone},
    {Id::CreateAccount, "CreateAccount", kPost, kEndpoint, true, kEmailPassword, kNone},
    {Id::LoginAccount, "LoginAccount", kPost, kEndpoint, true, kEmailPassword, kNone},
    {Id::CheckUpdates, "CheckUpdates", kPost, kEndpoint, true, kCheckUpdates, kNone},
    {Id::GetTransactions, "GetTransactions", kPost, kEndpoint, true, kUserId, kToken},
    {Id::FinishTutorialOffer, "FinishTutorialOffer", kPost, kEndpoint, true, kToken, kNone},
    {Id::DeleteAccount, "DeleteAccount", kPost, kEndpoint, true, kUserIdPassword, kNone},
    {Id::UpdateProfilePersonal, "UpdateProfile", kPost, kEndpoint, true, kUpdatePersonal, kPersonalDetails},
    {Id::UpdateProfilePaypal, "UpdateProfile", kPost, kEndpoint, true, kUpdatePaypal, kPaypalDetails},
    {Id::UpdateProfileBitcoin, "UpdateProfile", kPost, kEndpoint, true, kUpdateBitcoin, kBitcoinDetails},
    {Id::UpdateProfileSteam, "UpdateProfile", kPost, kEndpoint, true, kUpdateSteam, kSteamDetails},
    {Id::GetAdgatemediaOffers, "GetAdgatemediaOffers", kPost, kEndpoint, true, kCountry, kNone},
    {Id::GetZelvoraOffers, "GetZelvoraOffers", kGet, kEndpoint, false, kNone, kNone},
    {Id::ZelvoraConversionAppend, "ZelvoraConversionAppend", kGet, Target::OfferHandler, true, kConversion, kToken},
    {Id::WelcomeReward, "WelcomeReward", kPost, kEndpoint, true, kToken, kNone},
    {Id::GetChestInfo, "GetChestInfo", kPost, kEndpoint, true, kType, kNone},
    {Id::OpenChest, "OpenChest", kPost, kEndpoint, true, kOpenChest, kNone},
    {Id::CreateReferralCode, "CreateReferralCode", kPost, kEndpoint, true, kReferralCode, kToken},
    {Id::ReferralDashboard, "ReferralDashboard", kPost, kEndpoint, true, kTokenUserId, kNone},
    {Id::UsePromoCode, "UsePromoCode", kPost, kEndpoint, true, kUsePromoCode, kNone},
    {Id::UseActualPromoCode, "UseActualPromoCode", kPost, kEndpoint, true, kUseActualPromoCode, kToken},
    {Id::GetStoreListings, "GetStoreListings", kPost, kEndpoint, true, kType, kNone},
    {Id::Purchase, "Purchase", kPost, kEndpoint, true, kPurchase, kNone},
    {Id::GetGiveawayListings, "GetGiveawayListings", kPost, kEndpoint, true, kNone, kNone},
    {Id::EnterGiveaway, "EnterGiveaway", kPost, kEndpoint, true, kEnterGiveaway, kToken},
    {Id::GetPurchases, "GetPurchases", kPost, kEndpoint, true, kToken, kNone},
    {Id::PaypalWithdraw, "PaypalWithdraw", kPost, kEndpoint, true, kPaypalWithdraw, kNone},
    {Id::GetRewardedVideo, "GetRewardedVideo", kPost, kEndpoint, true, kUserId, kToken},
    {Id::StartRewardedVideo, "StartRewardedVideo", kPost, kEndpoint, true, kUserId, kToken},
    {Id::CompleteRewardedVideo, "CompleteRewardedVideo", kPost, kEndpoint, true, kUserIdSession, kToken},
    {Id::Test, "test", kGet, kEndpoint, true, kAccessCode, kNone},
};

// Checks that the row at position i describes the Id with the value i, which is what allows
// SpecOf() to index without searching.
constexpr bool InIdOrder() {
    for (std::size_t i = 0; i < std::size(kCatalogue); ++i)
        if (static_cast<std::size_t>(kCatalogue[i].id) != i) return false;
    return true;
}
// A row that is missing from the middle, or two swapped rows, stops the build here instead of
// making SpecOf() return another intent's form.
static_assert(InIdOrder());
// The order check alone would pass if rows were missing at the end, so the count is compared too.
// This works only while Test remains the last Id.
static_assert(std::size(kCatalogue) == static_cast<std::size_t>(Id::Test) + 1);

// Joins the two parts without escaping either one. The signature is thus computed over plain
// values, and the list is encoded for the URL later. For "userId" and "42" it reserves 6 + 1 + 2 =
// 9 characters and returns "userId=42".
std::string Joined(std::string_view key, std::string_view value) {
    std::string out;
    out.reserve(key.size() + 1 + value.size());
    out += key;
    out += '=';
    out += value;
    return out;
}

// Fills the form's open slots with `values` and the arguments after the
// secret with `details`, both in catalogue order. The typed builders below
// pass exactly as many values as their form has open slots.
std::vector<std::string> Build(Id id, const StringValidator* validator, std::initializer_list<std::string_view> values,
                               std::initializer_list<std::string_view> details = {}) {
    const Spec& spec = SpecOf(id);
    std::vector<std::string> list;
    // The 2 stands for the intent and the secret. GetTransactions needs 2 + 1 + 1 = 4 entries:
    // intent, userId, secret and token. An unsigned form leaves one place unused.
    list.reserve(2 + spec.arguments.size() + spec.afterSecret.size());
    list.push_back(Joined("intent", spec.verb));
    auto next = values.begin();
    for (const Argument& a : spec.arguments) {
        // Fixed arguments do not consume a value, so `next` moves only for open slots.
        if (!a.fixedValue.empty()) {
            list.push_back(Joined(a.key, a.fixedValue));
        } else {
            // Too few values means that a builder and its table disagree. The program stops rather
            // than read past the end of the values.
            if (next == values.end()) std::abort();
            list.push_back(Joined(a.key, *next++));
        }
    }
    // Left-over values are the same kind of mismatch: the builder passed something that the form
    // has no place for.
    if (next != values.end()) std::abort();
    // The secret covers exactly what is in the list at this point, so it must come after all the
    // arguments and before the details. VerifySecret() rebuilds this same list. The validator is
    // touched only for signed forms, which is why an unsigned one may pass null.
    if (spec.isSigned) list.push_back(Joined("secret", validator->CalculateSecret(list)));
    // Equal counts let the loop below advance `detail` without testing for its end.
    if (details.size() != spec.afterSecret.size()) std::abort();
    auto detail = details.begin();
    for (const Argument& a : spec.afterSecret) list.push_back(Joined(a.key, *detail++));
    return list;
}

}  // namespace

std::span<const Spec> Catalogue() {
    return kCatalogue;
}

const Spec& SpecOf(Id id) {
    // There is no range check; the id must be one of the enumerators. The static assertions above
    // guarantee a row for each of them.
    return kCatalogue[static_cast<std::size_t>(id)];
}

// Returns the first row in table order whose verb and fixed values fit. For "UpdateProfile" with
// "update=bitcoinInfo" the personal and PayPal rows are passed over and the Bitcoin row is
// returned; without a known "update" value the result is null. Open arguments are not looked at,
// so a match does not mean that the request is complete.
const Spec* Match(const Lookup& lookup) {
    const auto verb = lookup("intent");
    if (!verb) return nullptr;
    for (const Spec& spec : kCatalogue) {
        if (spec.verb != *verb) continue;
        bool formMatches = true;
        for (const Argument& a : spec.arguments) {
            // The sender chooses this value, so it cannot help to identify the form.
            if (a.fixedValue.empty()) continue;
            const auto value = lookup(a.key);
            if (!value || *value != a.fixedValue) formMatches = false;
        }
        if (formMatches) return &spec;
    }
    return nullptr;
}

// Works through the same table as Build(), so both sides sign the same entries in the same order.
// The arguments after the secret are not examined, and a true result says nothing about them.
bool VerifySecret(const Spec& spec, const Lookup& lookup, const StringValidator& validator) {
    if (!spec.isSigned) return true;
    const auto verb = lookup("intent");
    // The list below is built with the form's own verb, so a request that carries a different one
    // is refused first.
    if (!verb || *verb != spec.verb) return false;
    std::vector<std::string> list;
    list.reserve(1 + spec.arguments.size());
    list.push_back(Joined("intent", spec.verb));
    for (const Argument& a : spec.arguments) {
        const auto value = lookup(a.key);
        // An argument that LookupIn() reports as absent because it was repeated ends here too.
        if (!value) return false;
        // Match() has already compared the fixed values, but this function also accepts a form
        // chosen in some other way.
        if (!a.fixedValue.empty() && *value != a.fixedValue) return false;
        list.push_back(Joined(a.key, *value));
    }
    const auto received = lookup("secret");
    if (!received) return false;
    // The list holds the intent and the signed arguments only, just as Build() had it when it
    // computed the secret.
    const std::string expected = validator.CalculateSecret(list);
    // The length of a signature is public; only its content must not leak through timing.
    if (received->size() != expected.size()) return false;
    // The comparison takes one length for both buffers, so the size test above also keeps it from
    // reading beyond a shorter secret.
    return CRYPTO_memcmp(received->data(), expected.data(), expected.size()) == 0;
}

Lookup LookupIn(const std::vector<QueryText::Pair>& pairs) {
    // Captures the vector by reference, and the views it returns point into the pairs' own text.
    return [&pairs](std::string_view key) -> std::optional<std::string_view> {
        std::optional<std::string_view> found;
        for (const QueryText::Pair& p : pairs) {
            if (p.key != key) continue;
            // The loop goes on after the first hit so that a second one is noticed: "id=1"
            // followed by "id=2" yields nothing rather than 1 or 2. A pair without a value is
            // treated as absent as well.
            if (found || !p.hasValue) return std::nullopt;
            found = p.value;
        }
        return found;
    };
}

std::vector<std::string> CheckEmailExists(const StringValidator& v, std::string_view email) {
    return Build(Id::CheckEmailExists, &v, {email});
}
// The digest is sent under the key "password". It is used as passed in; nothing here computes it.
std::vector<std::string> CreateAccount(const StringValidator& v, std::string_view email,
                                       std::string_view passwordDigest) {
    return Build(Id::CreateAccount, &v, {email, passwordDigest});
}
std::vector<std::string> LoginAccount(const StringValidator& v, std::string_view email,
                                      std::string_view passwordDigest) {
    return Build(Id::LoginAccount, &v, {email, passwordDigest});
}
std::vector<std::string> CheckUpdates(const StringValidator& v, std::string_view userId, std::string_view token) {
    return Build(Id::CheckUpdates, &v, {userId, token});
}
// The user id is signed and the token follows the secret: "intent=GetTransactions", "userId=…",
// "secret=…", "token=…".
std::vector<std::string> GetTransactions(const StringValidator& v, std::string_view userId, std::string_view token) {
    return Build(Id::GetTransactions, &v, {userId}, {token});
}
std::vector<std::string> FinishTutorialOffer(const StringValidator& v, std::string_view token) {
    return Build(Id::FinishTutorialOffer, &v, {token});
}
std::vector<std::string> DeleteAccount(const StringValidator& v, std::string_view userId,
                                       std::string_view passwordDigest) {
    return Build(Id::DeleteAccount, &v, {userId, passwordDigest});
}
// Only the token and "update=personalInfo" are signed. The phone number must already be in Base64,
// since it is copied into the list unchanged.
std::vector<std::string> UpdateProfilePersonal(const StringValidator& v, std::string_view token,
                                               std::string_view firstName, std::string_view lastName,
                                               std::string_view phoneNumberBase64) {
    return Build(Id::UpdateProfilePersonal, &v, {token}, {firstName, lastName, phoneNumberBase64});
}
std::vector<std::string> UpdateProfilePaypal(const StringValidator& v, std::string_view token,
                                             std::string_view paypalEmail) {
    return Build(Id::UpdateProfilePaypal, &v, {token}, {paypalEmail});
}
std::vector<std::string> UpdateProfileBitcoin(const StringValidator& v, std::string_view token,
                                              std::string_view bitcoinAddress) {
    return Build(Id::UpdateProfileBitcoin, &v, {token}, {bitcoinAddress});
}
// Both addresses must arrive in Base64, as no encoding happens here.
std::vector<std::string> UpdateProfileSteam(const StringValidator& v, std::string_view token,
                                            std::string_view steamProfileUrlBase64,
                                            std::string_view steamTradeUrlBase64) {
    return Build(Id::UpdateProfileSteam, &v, {token}, {steamProfileUrlBase64, steamTradeUrlBase64});
}
std::vector<std::string> GetAdgatemediaOffers(const StringValidator& v, std::string_view countryCode) {
    return Build(Id::GetAdgatemediaOffers, &v, {countryCode});
}
// The one unsigned form, so it needs no validator and its list is just the intent entry.
std::vector<std::string> GetZelvoraOffers() {
    return Build(Id::GetZelvoraOffers, nullptr, {});
}
// The only form aimed at an offer's handler address instead of the backend endpoint. The
// advertising id travels as "gaid".
std::vector<std::string> ZelvoraConversionAppend(const StringValidator& v, std::string_view userId,
                                                 std::string_view googleAdvertisingId, std::string_view offerId,
                                                 std::string_view token) {
    return Build(Id::ZelvoraConversionAppend, &v, {userId, googleAdvertisingId, offerId}, {token});
}
std::vector<std::string> WelcomeReward(const StringValidator& v, std::string_view token) {
    return Build(Id::WelcomeReward, &v, {token});
}
std::vector<std::string> GetChestInfo(const StringValidator& v, std::string_view chestType) {
    return Build(Id::GetChestInfo, &v, {chestType});
}
// The token comes before the user id here, while other builders have it the other way round. All
// are string views, so the compiler does not notice swapped arguments.
std::vector<std::string> OpenChest(const StringValidator& v, std::string_view token, std::string_view userId,
                                   std::string_view chestType) {
    return Build(Id::OpenChest, &v, {token, userId, chestType});
}
std::vector<std::string> CreateReferralCode(const StringValidator& v, std::string_view userId, std::string_view code,
                                            std::string_view token) {
    return Build(Id::CreateReferralCode, &v, {userId, code}, {token});
}
std::vector<std::string> ReferralDashboard(const StringValidator& v, std::string_view token, std::string_view userId) {
    return Build(Id::ReferralDashboard, &v, {token, userId});
}
std::vector<std::string> UsePromoCode(const StringValidator& v, std::string_view token, std::string_view userId,
                                      std::string_view code, std::string_view googleAdvertisingId,
                                      std::string_view ip) {
    return Build(Id::UsePromoCode, &v, {token, userId, code, googleAdvertisingId, ip});
}
// The parameters follow the wire order, which starts with the code; the token comes last because
// it goes after the secret.
std::vector<std::string> UseActualPromoCode(const StringValidator& v, std::string_view code, std::string_view userId,
                                            std::string_view googleAdvertisingId, std::string_view ip,
                                            std::string_view token) {
    return Build(Id::UseActualPromoCode, &v, {code, userId, googleAdvertisingId, ip}, {token});
}
std::vector<std::string> GetStoreListings(const StringValidator& v, std::string_view viewListings) {
    return Build(Id::GetStoreListings, &v, {viewListings});
}
std::vector<std::string> Purchase(const StringValidator& v, std::string_view userId, std::string_view email,
                                  std::string_view token, std::int32_t listingId, std::string_view countryName,
                                  std::string_view countryCode) {
    const std::string id = std::to_string(listingId);
    // Country name and code make one value, so "Germany" and "DE" become "Germany_DE". The local
    // strings own the text that the views passed to Build() refer to until it has been copied.
    const std::string locale = std::string(countryName) + "_" + std::string(countryCode);
    return Build(Id::Purchase, &v, {userId, email, token, id, locale});
}
// No arguments, but still signed: the secret covers the intent entry alone.
std::vector<std::string> GetGiveawayListings(const StringValidator& v) {
    return Build(Id::GetGiveawayListings, &v, {});
}
// The giveaway id is signed as decimal text, so 12 is sent as "giveawayId=12".
std::vector<std::string> EnterGiveaway(const StringValidator& v, std::string_view userId, std::int32_t giveawayId,
                                       std::string_view token) {
    const std::string id = std::to_string(giveawayId);
    return Build(Id::EnterGiveaway, &v, {userId, id}, {token});
}
std::vector<std::string> GetPurchases(const StringValidator& v, std::string_view token) {
    return Build(Id::GetPurchases, &v, {token});
}
// The email is sent under the key "email", and the locale is joined in the same way as for
// Purchase().
std::vector<std::string> PaypalWithdraw(const StringValidator& v, std::string_view userId, std::string_view paypalEmail,
                                        std::string_view token, std::string_view countryName,
                                        std::string_view countryCode) {
    const std::string locale = std::string(countryName) + "_" + std::string(countryCode);
    return Build(Id::PaypalWithdraw, &v, {userId, paypalEmail, token, locale});
}
std::vector<std::string> GetRewardedVideo(const StringValidator& v, std::string_view userId, std::string_view token) {
    return Build(Id::GetRewardedVideo, &v, {userId}, {token});
}
std::vector<std::string> StartRewardedVideo(const StringValidator& v, std::string_view userId, std::string_view token) {
    return Build(Id::StartRewardedVideo, &v, {userId}, {token});
}
// The session belongs to the signed part, so changing it invalidates the secret, while the token
// stays outside.
std::vector<std::string> CompleteRewardedVideo(const StringValidator& v, std::string_view userId,
                                               std::string_view session, std::string_view token) {
    return Build(Id::CompleteRewardedVideo, &v, {userId, session}, {token});
}
std::vector<std::string> Test(const StringValidator& v, std::string_view accessCode) {
    return Build(Id::Test, &v, {accessCode});
}

}  // namespace Intents
