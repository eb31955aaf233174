/*
 * Runs rewarded video views from offer to payout. A client asks whether a video is available,
 * starts one and gets a random session id, then completes it with that id once the video's length
 * has passed. The state between calls lives in the video_views table, whose completed rows with
 * coins also serve as the daily count. Starting and completing each run in one transaction, and
 * the cap is tested in both.
 */
#include "server/ads/RewardedVideo.h"

#include <fmt/format.h>

#include "server/ServerLog.h"
#include "server/core/Ledger.h"
#include "server/core/Requests.h"

namespace ads {

// A NULL completed_at marks an open view. A completed view with coins 0 ended without a reward, so
// it is not counted towards the cap.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS video_views (
    id INTEGER PRIMARY KEY,
    session TEXT NOT NULL UNIQUE,
    account INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    started_at INTEGER NOT NULL,
    seconds INTEGER NOT NULL,
    completed_at INTEGER,
    coins INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS video_views_by_user ON video_views(account, completed_at);
)sql";

namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::size_t kSessionBytes = 16;

namespace words {
constexpr const char* kVideoAvailable = "videoAvailable";
constexpr const char* kNoVideoAvailable = "noVideoAvailable";
constexpr const char* kVideoStarted = "videoStarted";
constexpr const char* kVideoRewarded = "videoRewarded";
constexpr const char* kVideoTooEarly = "videoTooEarly";
constexpr const char* kVideoAlreadyCompleted = "videoAlreadyCompleted";
constexpr const char* kUnknownVideoSession = "unknownVideoSession";
constexpr const char* kDailyVideoLimitReached = "dailyVideoLimitReached";
}  // namespace words

// Views credited to the user on the UTC day of `now`.
Result<std::int64_t> CreditedToday(db::Connection& db, std::int64_t userRow, std::int64_t now) {
    // The added kDay keeps the remainder non-negative for times before 1970 as well. For now =
    // 200000 the remainder is 27200, so the day runs from 172800 up to, not including, 259200.
    const std::int64_t dayStart = now - ((now % kDay) + kDay) % kDay;
    auto row = db.QueryOne(
        "SELECT COUNT(*) FROM video_views WHERE account = ?1 AND coins > 0 AND completed_at >= ?2 AND completed_at < "
        "?3",
        {userRow, dayStart, dayStart + kDay});
    if (!row) return Failure(row.error());
    return *row ? (*row)->Int(0) : 0;
}

// Whether the network has a video for the user now.
Result<bool> HasVideo(ServerContext& ctx, db::Connection& db, std::int64_t userRow) {
    // A reward or cap of zero or less switches videos off without a query.
    if (ctx.settings.house_video_coins <= 0 || ctx.settings.house_video_daily_cap <= 0) return false;
    auto credited = CreditedToday(db, userRow, ctx.now());
    if (!credited) return Failure(credited.error());
    return *credited < ctx.settings.house_video_daily_cap;
}

bool IsSessionId(std::string_view text) {
    // Sixteen bytes make 32 hex digits; text of another length or with other characters is
    // rejected before the database is asked.
    if (text.size() != 2 * kSessionBytes) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

Result<Reply> GetRewardedVideo(ServerContext& ctx, const IntentCall& call) {
    auto db = ctx.pool.Acquire();
    auto has = HasVideo(ctx, *db, call.user->row);
    if (!has) return Failure(has.error());
    if (!*has) return Reply::Word(words::kNoVideoAvailable);
    return Reply::Text(words::kVideoAvailable, fmt::format("seconds:{},coins:{}", ctx.settings.house_video_seconds,
                                                           ctx.settings.house_video_coins));
}

Result<Reply> StartRewardedVideo(ServerContext& ctx, const IntentCall& call) {
    const std::int64_t user = call.user->row;
    auto session = RandomHex(kSessionBytes);
    if (!session) return Failure(session.error());
    auto db = ctx.pool.Acquire();
    auto started = db->InTransaction<bool>([&]() -> Result<bool> {
        auto has = HasVideo(ctx, *db, user);
        // Passes on both a failure and a plain false; the code after the transaction tells them
        // apart.
        if (!has || !*has) return has;
        const std::int64_t now = ctx.now();
        // Views left unfinished for a day are of no use to anyone.
        auto tidied =
            db->Execute("DELETE FROM video_views WHERE account = ?1 AND completed_at IS NULL AND started_at < ?2",
                        {user, now - kDay});
        if (!tidied) return Failure(tidied.error());
        // The length is stored with the view, so a later change of the setting does not alter the
        // wait of views already started.
        auto added =
            db->Execute("INSERT INTO video_views (session, account, started_at, seconds) VALUES (?1, ?2, ?3, ?4)",
                        {*session, user, now, std::int64_t{ctx.settings.house_video_seconds}});
        if (!added) return Failure(added.error());
        return true;
    });
    if (!started) return Failure(started.error());
    if (!*started) return Reply::Word(words::kNoVideoAvailable);
    return Reply::Text(words::kVideoStarted,
                       fmt::format("session:{},seconds:{}", *session, ctx.settings.house_video_seconds));
}

Result<Reply> CompleteRewardedVideo(ServerContext& ctx, const IntentCall& call) {
    const std::string session = call.Text("session");
    if (!IsSessionId(session)) return Reply::Word(words::kUnknownVideoSession);
    const std::int64_t user = call.user->row;
    auto db = ctx.pool.Acquire();
    auto outcome =
        db->InTransaction<std::pair<const char*, std::int64_t>>([&]() -> Result<std::pair<const char*, std::int64_t>> {
            // Matching the account too makes another user's session look unknown.
            auto view = db->QueryOne(
                "SELECT id, started_at, seconds, completed_at FROM video_views "
                "WHERE session = ?1 AND account = ?2",
                {session, user});
            if (!view) return Failure(view.error());
            if (!*view) return std::pair{words::kUnknownVideoSession, std::int64_t{0}};
            const db::Row& row = **view;
            if (!row.IsNull(3)) return std::pair{words::kVideoAlreadyCompleted, std::int64_t{0}};
            const std::int64_t now = ctx.now();
            // Both times are the server's own. A 30 second video started at 1000 is too early at
            // 1029 and accepted from 1030.
            if (now - row.Int(1) < row.Int(2)) return std::pair{words::kVideoTooEarly, std::int64_t{0}};

            // Counted again because a user may open several views before completing one, and each
            // passed the check when it started.
            auto credited = CreditedToday(*db, user, now);
            if (!credited) return Failure(credited.error());
            const bool capped = *credited >= ctx.settings.house_video_daily_cap;
            const std::int64_t coins = capped ? 0 : std::int64_t{ctx.settings.house_video_coins};
            // The view is closed even when the cap gives it no coins, so it cannot be kept and
            // completed for a reward the next day.
            auto done = db->Execute("UPDATE video_views SET completed_at = ?1, coins = ?2 WHERE id = ?3",
                                    {now, coins, row.Int(0)});
            if (!done) return Failure(done.error());
            if (capped || coins == 0) return std::pair{words::kDailyVideoLimitReached, std::int64_t{0}};
            ledger::Entry entry;
            entry.name = "Rewarded video";
            entry.provider = ctx.settings.house_network_name;
            entry.payout = coins;
            entry.date = now;
            // A failed credit fails the transaction, so the view is not left completed without its
            // coins.
            if (auto row = ledger::Credit(*db, user, std::move(entry)); !row) return Failure(row.error());
            return std::pair{words::kVideoRewarded, coins};
        });
    if (!outcome) return Failure(outcome.error());
    const auto [word, coins] = *outcome;
    // Only a rewarded view carries coins; the other outcomes are logged and answered with the bare
    // word.
    if (coins > 0) return Reply::Text(word, fmt::format("coins:{}", coins));
    ctx.log.Warning(fmt::format("CompleteRewardedVideo refused: {}", word));
    return Reply::Word(word);
}

}  // namespace ads
