/*
 * Answers three intents: two offer lists and the registration of an offer's start. Each list reads
 * the catalogue, turns its offers into the provider's record with a writer function, and lets the
 * same writer produce the generated offers, so both kinds have one form. Registration checks its
 * input, looks for the offer in the catalogue and then among the generated ones, and writes at
 * most one start per account and offer. Input that does not pass is refused, while database errors
 * are returned as failures.
 */
#include "server/offers/OfferIntents.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/records/AdGateMediaFeed.h"
#include "core/records/ZelvoraFeed.h"
#include "platform/json/JsonRecord.h"
#include "server/ServerLog.h"
#include "server/core/Requests.h"
#include "server/offers/GeneratedFeed.h"
#include "server/offers/GeneratedOffers.h"
#include "server/offers/OfferCatalogue.h"
#include "server/offers/OfferSchema.h"

namespace offers {
namespace {

constexpr const char* kAdgatemediaOffersReceived = "rAdgatemediaOffersReceived";
constexpr const char* kZelvoraOffersReceived = "rZelvoraOffersReceived";
constexpr const char* kSuccessConversionAppend = "successConversionAppend";
constexpr const char* kConversionAppendExists = "conversionAppendExists";

// Upper limits for client texts, checked before a database connection is taken.
constexpr std::size_t kMaxAdvertisingId = 256;
constexpr std::size_t kMaxOfferId = 32;

// The record's money members are texts. For a numeric offer they are first written as texts and
// then stripped of their quotes, since the record itself cannot hold both forms.
std::string AdgateJson(const ServerContext& ctx, const CatalogueOffer& o) {
    AdGateMediaFeed::OfferAdgatemedia offer;
    offer.id = o.offerId;
    offer.anchor = o.title;
    offer.requirements = o.requirements;
    offer.icon = PictureLink(ctx, o.icon);
    offer.epc = o.epc;
    // payoutText goes out unchanged, even when it is no number; otherwise 150 cents become "1.50".
    offer.payout = o.payoutText.empty() ? Dollars(o.payoutCents) : o.payoutText;
    offer.click_url = o.clickUrl;
    if (!o.numeric) return json::WriteObject(offer);
    // Numeric offers replace both texts, payoutText included, with number texts: an epc of "NaN"
    // becomes 0, and 150 cents become "1.5", sent as 1.5.
    offer.epc = NumberText(DecimalValue(o.epc));
    offer.payout = NumberText(DollarValue(o.payoutCents));
    return AsJsonNumbers(json::WriteObject(offer), {"epc", "payout"});
}

std::string ZelvoraJson(const ServerContext& ctx, const CatalogueOffer& o) {
    ZelvoraFeed::OfferZelvora offer;
    // The record's id is an integer: an offer id that is not a 32-bit decimal number is sent as 0.
    offer.id = IdValue(o.offerId);
    offer.anchor = o.title;
    offer.requirements = o.requirements;
    offer.icon = PictureLink(ctx, o.icon);
    offer.payout = o.payoutText.empty() ? Dollars(o.payoutCents) : o.payoutText;
    offer.click_url = o.clickUrl;
    // The start of an offer is registered through this server's own endpoint.
    offer.handler_url = ctx.publicUrl + "/Authenticate";
    // An empty country list means everywhere in the catalogue; the feed says so with "ALL".
    offer.country = o.countries.empty() ? "ALL" : o.countries;
    if (!o.numeric) return json::WriteObject(offer);
    offer.payout = NumberText(DollarValue(o.payoutCents));
    return AsJsonNumbers(json::WriteObject(offer), {"payout"});
}

// The catalogue's offers, then the generated ones, as one JSON array.
Result<std::string> JsonArray(ServerContext& ctx, db::Connection& db, std::string_view provider,
                              std::string_view country, const std::vector<CatalogueOffer>& offers,
                              const OfferWriter& write) {
    // If the generated part fails, the whole list fails; a shortened list is not sent in its
    // place.
    auto generated = GeneratedFeed(ctx, db, provider, country, write);
    if (!generated) return Failure(generated.error());
    return FeedBody("[", JoinObjects(offers, write), **generated, "]");
}

// Checks digits and length, not range, and the id stays a text. The catalogue lookup compares
// texts, so "007" does not find "7".
bool IsDecimalId(std::string_view text) {
    return !text.empty() && text.size() <= kMaxOfferId &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

Result<Reply> GetAdgatemediaOffers(ServerContext& ctx, const IntentCall& call) {
    std::string country = call.Text("country");
    // The country is required here: an empty text fails the two-letter test as well.
    if (!IsCountryCode(country)) return Refuse(ctx, call, "not a country code");
    auto db = ctx.pool.Acquire();
    auto offers = OffersOf(*db, kAdgatemedia, country);
    if (!offers) return Failure(offers.error());
    auto list = JsonArray(ctx, *db, kAdgatemedia, country, *offers,
                          [&ctx](const CatalogueOffer& o, std::size_t) { return AdgateJson(ctx, o); });
    if (!list) return Failure(list.error());
    // The client reads the list from the text of `data`.
    return Reply::Text(kAdgatemediaOffersReceived, std::move(*list));
}

// No country is read from the call, so the list is unfiltered; each offer carries its own
// countries instead.
Result<Reply> GetZelvoraOffers(ServerContext& ctx, const IntentCall&) {
    auto db = ctx.pool.Acquire();
    auto offers = OffersOf(*db, kZelvora);
    if (!offers) return Failure(offers.error());
    auto list = JsonArray(ctx, *db, kZelvora, {}, *offers,
                          [&ctx](const CatalogueOffer& o, std::size_t) { return ZelvoraJson(ctx, o); });
    if (!list) return Failure(list.error());
    return Reply::Json(kZelvoraOffersReceived, std::move(*list));
}

Result<Reply> ZelvoraConversionAppend(ServerContext& ctx, const IntentCall& call) {
    // The start is stored under the account's row, so a call without a user cannot go further.
    if (!call.user) return Fail("no account for a conversion");
    std::string offerId = call.Text("offerId");
    std::string gaid = call.Text("gaid");
    if (!IsDecimalId(offerId)) return Refuse(ctx, call, "not an offer id");
    if (!IsWellFormedText(gaid, kMaxAdvertisingId)) return Refuse(ctx, call, "advertising id too long or not storable");

    auto db = ctx.pool.Acquire();
    auto offer = FindOffer(*db, kZelvora, offerId);
    if (!offer) return Failure(offer.error());
    // The generated count is read only when the catalogue has no such offer. It is the count in
    // force now, so an offer listed under a higher count may be refused after the count is
    // lowered.
    if (!*offer) {
        auto generated = GeneratedCount(*db, ctx.settings);
        if (!generated) return Failure(generated.error());
        if (!FindGeneratedOffer(kZelvora, offerId, *generated)) return Refuse(ctx, call, "no such offer");
    }
    std::int64_t userRow = call.user->row;
    std::int64_t now = ctx.now();

    // Looking and inserting share one transaction, so that the answer matches what was stored. The
    // table's primary key over account, provider and offer id also rules out a second row.
    auto started = db->InTransaction<bool>([&]() -> Result<bool> {
        auto held = db->QueryOne("SELECT 1 FROM offer_starts WHERE account = ?1 AND provider = ?2 AND offer_id = ?3",
                                 {userRow, std::string(kZelvora), offerId});
        if (!held) return Failure(held.error());
        // A repeated start keeps the first gaid and started_at, and is answered as existing rather
        // than as an error.
        if (*held) return false;
        // Only the start is kept, no history row: the app already lists the
        // offer as not completed, and the history shows what was credited
        // or revoked, not what was begun.
        auto inserted = db->Execute(
            "INSERT INTO offer_starts (account, provider, offer_id, gaid, started_at) VALUES (?1, ?2, ?3, ?4, ?5)",
            {userRow, std::string(kZelvora), offerId, gaid, now});
        if (!inserted) return Failure(inserted.error());
        return true;
    });
    if (!started) return Failure(started.error());
    // Both outcomes are successful replies; the word tells the client whether this call made the
    // row.
    return Reply::Word(*started ? kSuccessConversionAppend : kConversionAppendExists);
}

}  // namespace offers
