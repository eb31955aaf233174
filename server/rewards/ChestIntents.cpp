/*
 * Lists the prizes of a chest kind and opens chests. Both intents look the kind up from the call's
 * `type` and refuse an unknown one. Opening takes the chest, draws a prize by weight and credits
 * its coins inside one transaction, so these steps belong together; the reply is built only after
 * it has ended.
 */
#include "server/rewards/ChestIntents.h"

#include <fmt/format.h>

#include <vector>

#include "core/records/ChestInfoCanvasData.h"
#include "platform/json/JsonRecord.h"
#include "server/core/ChestKinds.h"
#include "server/core/Ledger.h"
#include "server/core/Requests.h"
#include "server/rewards/RewardWords.h"
#include "server/rewards/RewardsInputs.h"

namespace rewards {

using chests::ChestKind;
using chests::FindChestKind;
namespace {

// The default value, with `opened` false, means the account had no chest to take; that is an
// ordinary outcome, not an error.
struct Drawn {
    bool opened = false;
    std::int64_t prizeId = 0;
    std::int64_t coins = 0;
    std::string title;
};

// A weighted draw over the kind's prizes.
Result<Drawn> DrawPrize(db::Connection& db, const ChestKind& kind) {
    // The rows are read by position below: 0 id, 1 title, 2 coins, 3 weight. Reordering the
    // columns means changing those indexes.
    auto rows = db.QueryAll("SELECT id, title, coins, weight FROM chest_prizes WHERE chest_type = ?1 ORDER BY ord, id",
                            {std::string(kind.type)});
    if (!rows) return Failure(rows.error());
    std::int64_t total = 0;
    for (const db::Row& row : *rows) total += row.Int(3);
    // Also catches a kind with no rows, and keeps the bound positive before it is cast to
    // unsigned.
    if (total <= 0) return Fail(fmt::format("the {} holds no prizes", kind.displayName));
    auto pick = RandomBelow(static_cast<std::uint64_t>(total));
    if (!pick) return Failure(pick.error());
    std::int64_t left = static_cast<std::int64_t>(*pick);
    // Walks the weights until the pick is used up. With weights 5, 3 and 2, a pick of 6 leaves 1,
    // then -2, so the second prize wins; picks 0 to 4 win the first, 5 to 7 the second, 8 and 9
    // the third. A weight of 0 is never drawn.
    for (const db::Row& row : *rows) {
        left -= row.Int(3);
        if (left < 0) return Drawn{true, row.Int(0), row.Int(2), row.Text(1)};
    }
    // Reached only if the pick was not below the total, since subtracting all the weights would
    // otherwise end below zero.
    return Fail("the prize draw ran past its weights");
}

}  // namespace

// A kind without prizes is no error here, though OpenChest fails on it.
Result<Reply> GetChestInfo(ServerContext& ctx, const IntentCall& call) {
    const ChestKind* kind = FindChestKind(call.Text("type"));
    if (!kind) return Refuse(ctx, call, "unknown chest type");
    auto db = ctx.pool.Acquire();
    auto rows = db->QueryAll(
        "SELECT id, title, image, description, ord FROM chest_prizes WHERE chest_type = ?1 ORDER BY ord, id",
        {std::string(kind->type)});
    if (!rows) return Failure(rows.error());
    std::vector<ChestInfoCanvasData::Datum> prizes;
    prizes.reserve(rows->size());
    for (const db::Row& row : *rows)
        prizes.push_back(
            {Clamp32(row.Int(0)), row.Text(1), PictureLink(ctx, row.Text(2)), row.Text(3), Clamp32(row.Int(4))});
    // The chest page reads `data` as an array of prizes, not as a text.
    return Reply::Json(words::kChestItems, json::WriteArray(prizes));
}

// Needs `call.user` to be set; it is dereferenced unchecked.
Result<Reply> OpenChest(ServerContext& ctx, const IntentCall& call) {
    const accounts::User& user = *call.user;
    const ChestKind* kind = FindChestKind(call.Text("type"));
    if (!kind) return Refuse(ctx, call, "unknown chest type");
    auto db = ctx.pool.Acquire();
    auto drawn = db->InTransaction<Drawn>([&]() -> Result<Drawn> {
        auto taken = db->Execute(kind->takeSql, {user.row});
        if (!taken) return Failure(taken.error());
        // Must directly follow the take, because a later statement would replace the count. No
        // changed row means no chest, and returning here keeps the draw and the credit from
        // running.
        if (db->Changes() == 0) return Drawn{};
        auto prize = DrawPrize(*db, *kind);
        // Passed on as a failure, so a broken draw cannot be mistaken for having no chest.
        if (!prize) return Failure(prize.error());
        ledger::Entry entry{fmt::format("{}: {}", kind->displayName, prize->title),
                            "Quillmark",
                            "",
                            std::string(kind->offerId),
                            prize->coins,
                            "1",
                            ctx.now()};
        if (auto credited = ledger::Credit(*db, user.row, std::move(entry)); !credited)
            return Failure(credited.error());
        return prize;
    });
    if (!drawn) return Failure(drawn.error());
    // The chest page reads the whole body as one record whose `data` is a
    // list, so even the refusal carries a null there rather than a text.
    if (!drawn->opened) return Reply::Json(words::kNoChest, "");
    // The chest page reads winId and winCoins beside `code` in the body.
    ChestInfoCanvasData::Root won;
    won.code = words::kChestOpen;
    won.winId = Clamp32(drawn->prizeId);
    won.winCoins = Clamp32(drawn->coins);
    return Reply::Record(won.code, json::WriteObject(won));
}

}  // namespace rewards
