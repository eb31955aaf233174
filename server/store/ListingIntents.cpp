/*
 * Serves the store catalogue and sells from it for coins. A listing request filters by one known
 * type and copies the available rows into client records. A purchase takes the listing's id,
 * e-mail and locale from the client; price and prizes come from the table, the coin value from the
 * current economy settings. One transaction works out the cost, draws a mystery prize, debits the
 * account and writes the order, and the reply is built afterwards from the Outcome.
 */
#include "server/store/ListingIntents.h"

#include <algorithm>
#include <array>

#include "core/records/StoreClass.h"
#include "platform/json/JsonRecord.h"
#include "server/ServerLog.h"
#include "server/core/Economy.h"
#include "server/core/Ledger.h"
#include "server/core/Random.h"
#include "server/store/StoreInputs.h"

namespace store {
namespace {

constexpr const char* kListingsReceived = "rListingsReceived";
constexpr const char* kSuccessPurchase = "successPurchase";
constexpr const char* kListingUnavailable = "listingUnavailable";

// Same four values as the CHECK on store_listings.type; a new type needs both.
constexpr std::array<std::string_view, 4> kListingTypes = {"withdraw", "giftcode", "mystery", "game"};

// One draw in this many gives a top prize.
constexpr std::uint64_t kTopPrizeOneIn = 20;

// The 1-in-20 roll happens only when both lists have items; if one is empty, the other is used
// outright, and two empty lists give an empty prize. Within a list each position is equally
// likely, so an item written twice has double the chance. With top Phone and others Pen,Mug, Phone
// comes up 1 time in 20, Pen and Mug 19 in 40 each.
Result<std::string> DrawPrize(std::string_view topPrizes, std::string_view otherPrizes) {
    std::vector<std::string> top = SplitList(topPrizes), other = SplitList(otherPrizes);
    if (top.empty() && other.empty()) return std::string();
    bool fromTop = other.empty();
    if (!fromTop && !top.empty()) {
        auto roll = RandomBelow(kTopPrizeOneIn);
        if (!roll) return Failure(roll.error());
        fromTop = *roll == 0;
    }
    const std::vector<std::string>& pool = fromTop ? top : other;
    auto pick = RandomBelow(pool.size());
    if (!pick) return Failure(pick.error());
    return pool[*pick];
}

std::int32_t Int32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// What the transaction hands to the reply: code points at a constant, so it outlives the lambda,
// and prize is owned.
struct Outcome {
    const char* code;
    std::string prize;
};

}  // namespace

Result<Reply> GetStoreListings(ServerContext& ctx, const IntentCall& call) {
    std::string type = call.Text("type");
    if (std::find(kListingTypes.begin(), kListingTypes.end(), type) == kListingTypes.end())
        return Refuse(ctx, call, "not a listing type");
    auto db = ctx.pool.Acquire();
    auto rows = db->QueryAll(
        "SELECT id, type, text_id, name, description, delivery_time, price_cents, top_prizes, other_prizes, "
        "treshold, icon FROM store_listings WHERE type = ?1 AND available = 1 ORDER BY position, id",
        {type});
    if (!rows) return Failure(rows.error());
    std::vector<StoreClass::Listing> listings;
    listings.reserve(rows->size());
    for (const db::Row& r : *rows) {
        StoreClass::Listing listing;
        listing.id = Int32(r.Int(0));
        listing.type = r.Text(1);
        listing.textId = r.Text(2);
        listing.name = r.Text(3);
        listing.description = r.Text(4);
        listing.deliveryTime = r.Text(5);
        listing.price = PriceOf(r.Int(6));
        listing.topPrizes = r.Text(7);
        listing.otherPrizes = r.Text(8);
        listing.treshold = Int32(r.Int(9));
        listing.icon = PictureLink(ctx, r.Text(10));
        listings.push_back(std::move(listing));
    }
    return Reply::Json(kListingsReceived, json::WriteArray(listings));
}

Result<Reply> Purchase(ServerContext& ctx, const IntentCall& call) {
    const accounts::User& user = *call.user;
    auto id = ParseId(call.Text("id"));
    if (!id) return Refuse(ctx, call, "the listing id is not a number");
    std::string email = call.Text("email"), locale = call.Text("locale");
    if (!IsStorableText(email)) return Refuse(ctx, call, "the e-mail address is too long or not UTF-8");
    if (!IsStorableText(locale)) return Refuse(ctx, call, "the locale is too long or not UTF-8");

    auto db = ctx.pool.Acquire();
    auto economy = economy::Current(*db, ctx.settings.economy);
    if (!economy) return Failure(economy.error());
    // Drawn before the transaction opens, so a failure here ends the purchase with nothing
    // written.
    auto transactionId = RandomHex(12);
    if (!transactionId) return Failure(transactionId.error());
    const std::int64_t now = ctx.now();

    auto outcome = db->InTransaction<Outcome>([&]() -> Result<Outcome> {
        auto listing = db->QueryOne(
            "SELECT type, text_id, name, price_cents, top_prizes, other_prizes FROM store_listings "
            "WHERE id = ?1 AND available = 1",
            {static_cast<std::int64_t>(*id)});
        if (!listing) return Failure(listing.error());
        if (!*listing) return Outcome{kListingUnavailable, {}};
        const db::Row& l = **listing;
        // 250 cents at a coinValue of 1000 cost 2500 coins; 1 cent at a coinValue of 50 gives 0.5,
        // which drops to 0 and is turned away below.
        std::optional<std::int64_t> cost = CostOf(PriceOf(l.Int(3)), economy->coinValue);
        // A zero cost (coinValue 0) would give the listing away.
        if (!cost || *cost == 0) {
            ctx.log.Error("Purchase: the listing's cost in coins is out of range; check coinValue");
            return Outcome{kListingUnavailable, {}};
        }
        std::string prize;
        // The prize is drawn before the debit. If the balance is then too small, it is dropped and
        // the reply carries no prize.
        if (l.Text(0) == "mystery") {
            auto drawn = DrawPrize(l.Text(4), l.Text(5));
            if (!drawn) return Failure(drawn.error());
            prize = std::move(*drawn);
        }
        std::string name = l.Text(2);
        std::string txId = "QM" + *transactionId;
        auto debited =
            ledger::Debit(*db, user.row, *cost, ledger::Entry{name, "Quillmark", txId, l.Text(1), 0, "1", now});
        if (!debited) return Failure(debited.error());
        if (!*debited) return Outcome{Words::kInsufficientFunds, {}};
        // txId is the same in the ledger entry and here, which ties the payment to its order.
        // status and delivery_date are left to the table's defaults, 0 and an empty text.
        auto ordered = db->Execute(
            "INSERT INTO purchases (account, kind, listing, name, email, locale, coins, usd_cents, prize, "
            "transaction_id, created_at) VALUES (?1, 'listing', ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
            {user.row, static_cast<std::int64_t>(*id), prize.empty() ? name : name + ": " + prize, email, locale, *cost,
             l.Int(3), prize, txId, now});
        if (!ordered) return Failure(ordered.error());
        return Outcome{kSuccessPurchase, std::move(prize)};
    });
    if (!outcome) return Failure(outcome.error());
    return Reply::Text(outcome->code, std::move(outcome->prize));
}

}  // namespace store
