#include "server/offers/OfferSchema.h"

namespace offers {

// Money is kept in whole US cents; `epc` (earnings per click) needs finer
// steps and is a decimal text. `numeric` marks offers whose feed writes its
// money members as JSON numbers even where the client's record reads a text,
// as some providers do. Pictures are paths on this server ("/img/...").
// `generated_offers` holds at most one row: the count of generated offers per
// provider set by the admin command, which overrides the settings' count.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS offer_catalogue (
    id INTEGER PRIMARY KEY,
    provider TEXT NOT NULL
        CHECK (provider IN ('adgatemedia', 'zelvora', 'adgem', 'ayet', 'offertoro', 'pollfish')),
    offer_id TEXT NOT NULL,
    title TEXT NOT NULL,
    requirements TEXT NOT NULL DEFAULT '',
    disclaimer TEXT NOT NULL DEFAULT '',
    description TEXT NOT NULL DEFAULT '',
    category TEXT NOT NULL DEFAULT '',
    package TEXT NOT NULL DEFAULT '',
    kind TEXT NOT NULL DEFAULT '',
    icon TEXT NOT NULL DEFAULT '',
    click_url TEXT NOT NULL,
    payout_cents INTEGER NOT NULL CHECK (payout_cents >= 0),
    epc TEXT NOT NULL DEFAULT '0',
    countries TEXT NOT NULL DEFAULT '',
    minutes INTEGER NOT NULL DEFAULT 0,
    incidence INTEGER NOT NULL DEFAULT 0,
    cap INTEGER NOT NULL DEFAULT 0,
    numeric INTEGER NOT NULL DEFAULT 0,
    position INTEGER NOT NULL DEFAULT 0,
    UNIQUE (provider, offer_id)
);
CREATE TABLE IF NOT EXISTS offer_starts (
    account INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    provider TEXT NOT NULL,
    offer_id TEXT NOT NULL,
    gaid TEXT NOT NULL,
    started_at INTEGER NOT NULL,
    PRIMARY KEY (account, provider, offer_id)
);
CREATE TABLE IF NOT EXISTS generated_offers (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    count INTEGER NOT NULL CHECK (count >= 0)
);
)sql";

}  // namespace offers
