/*
 * Lists giveaways and takes paid entries to them. Draws happen lazily: a listing first finds
 * giveaways past their end without a winner, draws each in its own transaction, then reads the
 * table and builds the reply. Entering checks the time window and earlier entries, takes the fee
 * through the ledger and records the entry, all in one transaction. The two paths meet in the
 * giveaways row, whose winner stays NULL until the draw.
 */
#include "server/store/GiveawayIntents.h"

#include <algorithm>

#include "core/records/StoreClass.h"
#include "platform/json/JsonRecord.h"
#include "platform/text/Utf16.h"
#include "server/core/Ledger.h"
#include "server/store/StoreInputs.h"

namespace store {
namespace {

constexpr const char* kGiveawaysReceived = "rGiveawaysReceived";
constexpr const char* kEntered = "giveawayEntered";
constexpr const char* kAlreadyEntered = "giveawayAlreadyEntered";
constexpr const char* kEnded = "giveawayEnded";
constexpr const char* kUnavailable = "giveawayUnavailable";
constexpr const char* kNoEntrants = "No entrants";

// Limits rather than wraps: 3000000000 becomes 2147483647, not a negative number.
std::int32_t Int32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// How a winner is shown to everyone: first name and the initial of the last
// name, never the address.
std::string WinnerName(std::string_view firstName, std::string_view lastName) {
    if (firstName.empty()) return "A Quillmark user";
    std::string name(firstName);
    if (!lastName.empty()) name += " " + utf16::Prefix(lastName, 1) + ".";
    return name;
}

// Counts the entries, picks an offset below that count and reads the entry at it, all in one
// transaction so the offset still fits the count. With no entries it stores kNoEntrants, which
// also makes winner non-NULL and keeps the giveaway out of later draw passes.
Result<void> DrawWinner(db::Connection& db, std::int64_t giveaway) {
    return db.InTransaction<void>([&]() -> Result<void> {
        auto count = db.QueryOne("SELECT COUNT(*) FROM giveaway_entries WHERE giveaway = ?1", {giveaway});
        if (!count) return Failure(count.error());
        std::string winner = kNoEntrants;
        if (std::int64_t entrants = (*count)->Int(0); entrants > 0) {
            auto pick = RandomBelow(static_cast<std::uint64_t>(entrants));
            if (!pick) return Failure(pick.error());
            // OFFSET needs a fixed order to mean one entry; account settles ties in created_at,
            // since an account enters a giveaway once. With 3 entrants, offsets 0, 1 and 2 each
            // name one of them.
            auto row = db.QueryOne(
                "SELECT u.first_name, u.last_name FROM giveaway_entries e JOIN users u ON u.id = e.account "
                "WHERE e.giveaway = ?1 ORDER BY e.created_at, e.account LIMIT 1 OFFSET ?2",
                {giveaway, static_cast<std::int64_t>(*pick)});
            if (!row) return Failure(row.error());
            if (*row) winner = WinnerName((*row)->Text(0), (*row)->Text(1));
        }
        // Another listing may have drawn it meanwhile; the first draw stands.
        return db.Execute("UPDATE giveaways SET winner = ?2 WHERE id = ?1 AND winner IS NULL", {giveaway, winner});
    });
}

// The id the client gives its own record of the entry, so that its history
// does not show the entry twice once it merges the backend's.
std::string ClientTransactionId(const ServerContext& ctx, std::string_view code) {
    // Skips 16 characters of the digest text and keeps at most 24, so a 40-character digest gives
    // its last 24. The result depends on the code alone, so all entrants of a giveaway share it.
    return ctx.validator.SHA1(code).substr(16, 24);
}

}  // namespace

Result<Reply> GetGiveawayListings(ServerContext& ctx, const IntentCall&) {
    auto db = ctx.pool.Acquire();
    // One clock reading serves the draw pass, the sort and the open flag, so no giveaway can count
    // as open in one and ended in another.
    const std::int64_t now = ctx.now();
    auto undrawn = db->QueryAll("SELECT id FROM giveaways WHERE winner IS NULL AND ends <= ?1", {now});
    if (!undrawn) return Failure(undrawn.error());
    for (const db::Row& r : *undrawn)
        if (auto drawn = DrawWinner(*db, r.Int(0)); !drawn) return Failure(drawn.error());

    // The first sort key is 0 for open and 1 for ended rows. With now at 1000, ends of 400, 1500,
    // 900 and 1100 come out as 1100, 1500, 900, 400.
    auto rows = db->QueryAll(
        "SELECT id, code, name, entry_fee, started, ends, icon, participants, winner FROM giveaways "
        "ORDER BY ends <= ?1, CASE WHEN ends > ?1 THEN ends ELSE -ends END, id",
        {now});
    if (!rows) return Failure(rows.error());
    std::vector<StoreClass::Giveaway> giveaways;
    giveaways.reserve(rows->size());
    for (const db::Row& r : *rows) {
        bool open = r.Int(5) > now;
        StoreClass::Giveaway giveaway;
        giveaway.index = Int32(static_cast<std::int64_t>(giveaways.size()));
        giveaway.id = Int32(r.Int(0));
        giveaway.code = r.Text(1);
        giveaway.name = r.Text(2);
        giveaway.entryFee = Int32(r.Int(3));
        giveaway.started = Int32(r.Int(4));
        giveaway.ends = Int32(r.Int(5));
        giveaway.icon = PictureLink(ctx, r.Text(6));
        giveaway.participants = Int32(r.Int(7));
        giveaway.status = open ? 1 : 0;
        giveaway.winner = open ? std::string() : r.Text(8);
        giveaways.push_back(std::move(giveaway));
    }
    return Reply::Json(kGiveawaysReceived, json::WriteArray(giveaways));
}

Result<Reply> EnterGiveaway(ServerContext& ctx, const IntentCall& call) {
    const accounts::User& user = *call.user;
    auto id = ParseId(call.Text("giveawayId"));
    if (!id) return Refuse(ctx, call, "the giveaway id is not a number");
    auto db = ctx.pool.Acquire();
    const std::int64_t now = ctx.now();
    const std::int64_t giveawayId = *id;

    auto code = db->InTransaction<const char*>([&]() -> Result<const char*> {
        auto giveaway =
            db->QueryOne("SELECT code, name, entry_fee, started, ends FROM giveaways WHERE id = ?1", {giveawayId});
        if (!giveaway) return Failure(giveaway.error());
        if (!*giveaway) return kUnavailable;
        const db::Row& g = **giveaway;
        // Entry is possible from started up to, but not including, ends. The draw pass takes a
        // giveaway from ends onwards, so at a given time it can be entered or drawn, not both.
        if (g.Int(3) > now) return kUnavailable;
        if (g.Int(4) <= now) return kEnded;
        auto entered =
            db->QueryOne("SELECT 1 FROM giveaway_entries WHERE giveaway = ?1 AND account = ?2", {giveawayId, user.row});
        if (!entered) return Failure(entered.error());
        if (*entered) return kAlreadyEntered;

        // The id every client derives from the code for its own entry record,
        // so the history merge sees one entry, not two.
        std::string transactionId = ClientTransactionId(ctx, g.Text(0));
        ledger::Entry entry{
            "GWY: " + utf16::Prefix(g.Text(1), 20) + "...", "Quillmark", transactionId, g.Text(0), 0, "1", now};
        // The refusals above come before any write. From here on, a failed insert or count relies
        // on the transaction to take the fee back.
        auto debited = ledger::Debit(*db, user.row, g.Int(2), std::move(entry));
        if (!debited) return Failure(debited.error());
        if (!*debited) return Words::kInsufficientFunds;
        auto added = db->Execute("INSERT INTO giveaway_entries (giveaway, account, created_at) VALUES (?1, ?2, ?3)",
                                 {giveawayId, user.row, now});
        if (!added) return Failure(added.error());
        auto counted = db->Execute("UPDATE giveaways SET participants = participants + 1 WHERE id = ?1", {giveawayId});
        if (!counted) return Failure(counted.error());
        return kEntered;
    });
    if (!code) return Failure(code.error());
    return Reply::Word(*code);
}

}  // namespace store
