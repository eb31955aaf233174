#include "server/store/StoreSchema.h"

namespace store {

// Prices are whole cents: a cent count divided by 100.0 is the same double
// the client reads from the written price, so both sides compute one cost.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS store_listings (
    id INTEGER PRIMARY KEY,
    type TEXT NOT NULL CHECK (type IN ('withdraw', 'giftcode', 'mystery', 'game')),
    text_id TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    description TEXT NOT NULL,
    delivery_time TEXT NOT NULL,
    price_cents INTEGER NOT NULL CHECK (price_cents > 0),
    top_prizes TEXT NOT NULL DEFAULT '',
    other_prizes TEXT NOT NULL DEFAULT '',
    treshold INTEGER NOT NULL DEFAULT 0,
    icon TEXT NOT NULL,
    available INTEGER NOT NULL DEFAULT 1,
    position INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS store_listings_by_type ON store_listings(type, position, id);
CREATE TABLE IF NOT EXISTS purchases (
    id INTEGER PRIMARY KEY,
    account INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    kind TEXT NOT NULL CHECK (kind IN ('listing', 'paypal')),
    listing INTEGER REFERENCES store_listings(id) ON DELETE SET NULL,
    name TEXT NOT NULL,
    email TEXT NOT NULL,
    locale TEXT NOT NULL,
    coins INTEGER NOT NULL CHECK (coins >= 0),
    usd_cents INTEGER NOT NULL CHECK (usd_cents >= 0),
    prize TEXT NOT NULL DEFAULT '',
    transaction_id TEXT NOT NULL,
    status INTEGER NOT NULL DEFAULT 0,
    delivery_date TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS purchases_by_user ON purchases(account, id);
CREATE TABLE IF NOT EXISTS giveaways (
    id INTEGER PRIMARY KEY,
    code TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    entry_fee INTEGER NOT NULL CHECK (entry_fee >= 0),
    started INTEGER NOT NULL,
    ends INTEGER NOT NULL,
    icon TEXT NOT NULL,
    participants INTEGER NOT NULL DEFAULT 0 CHECK (participants >= 0),
    winner TEXT
);
CREATE TABLE IF NOT EXISTS giveaway_entries (
    giveaway INTEGER NOT NULL REFERENCES giveaways(id) ON DELETE CASCADE,
    account INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    created_at INTEGER NOT NULL,
    PRIMARY KEY (giveaway, account)
);
CREATE INDEX IF NOT EXISTS giveaway_entries_by_user ON giveaway_entries(account);
)sql";

}  // namespace store
