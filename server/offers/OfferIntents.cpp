#include "server/offers/OfferIntents.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/json/JsonRecord.h"
#include "server/ServerLog.h"
#include "server/core/Requests.h"
#include "server/offers/OfferCatalogue.h"
#include "server/offers/OfferSchema.h"

namespace offers::wire {
// `Money` is std::string for the usual text form, double where an offer's
// money goes out as a JSON number.
template <class Money>
struct AdgateOffer {
    std::string id, anchor, requirements, icon;
    Money epc{};
    Money payout{};
    std::string click_url;
};
using AdgateOfferText = AdgateOffer<std::string>;
using AdgateOfferNumber = AdgateOffer<double>;

template <class Money>
struct ZelvoraOffer {
    std::int32_t id = 0;
    std::string anchor, requirements, icon;
    Money payout{};
    std::string click_url, handler_url, country;
};
using ZelvoraOfferText = ZelvoraOffer<std::string>;
using ZelvoraOfferNumber = ZelvoraOffer<double>;
}  // namespace offers::wire

QM_JSON_RECORD(offers::wire::AdgateOfferText, id, anchor, requirements, icon, epc, payout, click_url)
QM_JSON_RECORD(offers::wire::AdgateOfferNumber, id, anchor, requirements, icon, epc, payout, click_url)
QM_JSON_RECORD(offers::wire::ZelvoraOfferText, id, anchor, requirements, icon, payout, click_url, handler_url, country)
QM_JSON_RECORD(offers::wire::ZelvoraOfferNumber, id, anchor, requirements, icon, payout, click_url, handler_url,
               country)

namespace offers {
namespace {

constexpr const char* kAdgatemediaOffersReceived = "rAdgatemediaOffersReceived";
constexpr const char* kZelvoraOffersReceived = "rZelvoraOffersReceived";
constexpr const char* kSuccessConversionAppend = "successConversionAppend";
constexpr const char* kConversionAppendExists = "conversionAppendExists";

// The provider name the client's records and the history show.

constexpr std::size_t kMaxAdvertisingId = 256;
constexpr std::size_t kMaxOfferId = 32;

std::string AdgateJson(const ServerContext& ctx, const CatalogueOffer& o) {
    std::string icon = PictureLink(ctx, o.icon);
    if (o.numeric)
        return json::WriteObject(wire::AdgateOfferNumber{o.offerId, o.title, o.requirements, icon, DecimalValue(o.epc),
                                                         DollarValue(o.payoutCents), o.clickUrl});
    return json::WriteObject(
        wire::AdgateOfferText{o.offerId, o.title, o.requirements, icon, o.epc, Dollars(o.payoutCents), o.clickUrl});
}

std::string ZelvoraJson(const ServerContext& ctx, const CatalogueOffer& o) {
    std::string icon = PictureLink(ctx, o.icon);
    // The start of an offer is registered through this server's own endpoint.
    std::string handler = ctx.publicUrl + "/Authenticate";
    std::string country = o.countries.empty() ? "ALL" : o.countries;
    if (o.numeric)
        return json::WriteObject(wire::ZelvoraOfferNumber{IdValue(o.offerId), o.title, o.requirements, icon,
                                                          DollarValue(o.payoutCents), o.clickUrl, handler, country});
    return json::WriteObject(wire::ZelvoraOfferText{IdValue(o.offerId), o.title, o.requirements, icon,
                                                    Dollars(o.payoutCents), o.clickUrl, handler, country});
}

template <class Writer>
std::string JsonArray(const std::vector<CatalogueOffer>& offers, Writer write) {
    std::string out = "[";
    for (const CatalogueOffer& offer : offers) {
        if (out.size() > 1) out += ',';
        out += write(offer);
    }
    out += ']';
    return out;
}

bool IsDecimalId(std::string_view text) {
    return !text.empty() && text.size() <= kMaxOfferId &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

Result<Reply> GetAdgatemediaOffers(ServerContext& ctx, const IntentCall& call) {
    std::string country = call.Text("country");
    if (!IsCountryCode(country)) return Refuse(ctx, call, "not a country code");
    auto db = ctx.pool.Acquire();
    auto offers = OffersOf(*db, kAdgatemedia, country);
    if (!offers) return Failure(offers.error());
    // The client reads the list from the text of `data`.
    return Reply::Text(kAdgatemediaOffersReceived,
                       JsonArray(*offers, [&](const CatalogueOffer& o) { return AdgateJson(ctx, o); }));
}

Result<Reply> GetZelvoraOffers(ServerContext& ctx, const IntentCall&) {
    auto db = ctx.pool.Acquire();
    auto offers = OffersOf(*db, kZelvora);
    if (!offers) return Failure(offers.error());
    return Reply::Json(kZelvoraOffersReceived,
                       JsonArray(*offers, [&](const CatalogueOffer& o) { return ZelvoraJson(ctx, o); }));
}

Result<Reply> ZelvoraConversionAppend(ServerContext& ctx, const IntentCall& call) {
    if (!call.user) return Fail("no account for a conversion");
    std::string offerId = call.Text("offerId");
    std::string gaid = call.Text("gaid");
    if (!IsDecimalId(offerId)) return Refuse(ctx, call, "not an offer id");
    if (gaid.size() > kMaxAdvertisingId) return Refuse(ctx, call, "advertising id too long");

    auto db = ctx.pool.Acquire();
    auto offer = FindOffer(*db, kZelvora, offerId);
    if (!offer) return Failure(offer.error());
    if (!*offer) return Refuse(ctx, call, "no such offer");
    std::int64_t userRow = call.user->row;
    std::int64_t now = ctx.now();

    auto started = db->InTransaction<bool>([&]() -> Result<bool> {
        auto held = db->QueryOne("SELECT 1 FROM offer_starts WHERE user = ?1 AND provider = ?2 AND offer_id = ?3",
                                 {userRow, std::string(kZelvora), offerId});
        if (!held) return Failure(held.error());
        if (*held) return false;
        // Only the start is kept, no history row: the app already lists the
        // offer as not completed, and its My Offers status follows the oldest
        // transaction naming the offer, which a pending row would pin at "0"
        // after the completion arrived.
        auto inserted = db->Execute(
            "INSERT INTO offer_starts (user, provider, offer_id, gaid, started_at) VALUES (?1, ?2, ?3, ?4, ?5)",
            {userRow, std::string(kZelvora), offerId, gaid, now});
        if (!inserted) return Failure(inserted.error());
        return true;
    });
    if (!started) return Failure(started.error());
    return Reply::Word(*started ? kSuccessConversionAppend : kConversionAppendExists);
}

}  // namespace offers
