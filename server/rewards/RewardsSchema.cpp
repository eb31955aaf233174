/*
 * Holds the SQL that creates the rewards tables and fills two of them with a demo catalogue. Seed
 * walks two compile-time arrays in order, writing prizes with its own INSERT and handing promo
 * codes to AddPromoCode. The tables must exist before it runs, and the first failed write ends it
 * and is returned to the caller.
 */
#include "server/rewards/RewardsSchema.h"

#include <array>
#include <cstdint>

#include "server/rewards/PromoCodes.h"

namespace rewards {

const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS welcome_rewards (
    account INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
    claimed_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS chest_prizes (
    id INTEGER PRIMARY KEY,
    chest_type TEXT NOT NULL,
    ord INTEGER NOT NULL,
    title TEXT NOT NULL,
    description TEXT NOT NULL,
    image TEXT NOT NULL,
    coins INTEGER NOT NULL CHECK (coins >= 0),
    weight INTEGER NOT NULL CHECK (weight > 0)
);
CREATE INDEX IF NOT EXISTS chest_prizes_by_type ON chest_prizes(chest_type, ord);
CREATE TABLE IF NOT EXISTS referral_codes (
    code TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    account INTEGER NOT NULL UNIQUE REFERENCES users(id) ON DELETE CASCADE,
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS referral_uses (
    account INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
    referrer INTEGER REFERENCES users(id) ON DELETE SET NULL,
    code TEXT NOT NULL,
    gaid TEXT NOT NULL,
    ip TEXT NOT NULL,
    referrer_cents INTEGER NOT NULL,
    user_coins INTEGER NOT NULL,
    referrer_coins INTEGER NOT NULL,
    used_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS referral_uses_by_referrer ON referral_uses(referrer);
CREATE TABLE IF NOT EXISTS promo_codes (
    id INTEGER PRIMARY KEY,
    code TEXT NOT NULL UNIQUE COLLATE NOCASE,
    coins INTEGER NOT NULL CHECK (coins >= 0)
);
CREATE TABLE IF NOT EXISTS promo_redemptions (
    promo INTEGER NOT NULL REFERENCES promo_codes(id) ON DELETE CASCADE,
    account INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    coins INTEGER NOT NULL,
    gaid TEXT NOT NULL,
    ip TEXT NOT NULL,
    used_at INTEGER NOT NULL,
    PRIMARY KEY (promo, account)
);
)sql";

namespace {

// A row of the catalogue as plain pointers and integers, so the whole array can be constexpr; Seed
// makes the strings the database call takes.
struct SeedPrize {
    const char* chestType;
    const char* title;
    const char* description;
    const char* image;
    std::int64_t coins;
    // The weights of each chest below add up to 100, so a weight reads as a percentage. A Wood
    // Chest then averages 4 + 7.5 + 9 + 9 + 7.5 = 37 coins, against 91.25 for an Iron Chest.
    std::int64_t weight;  // relative chance within the chest
};

// Small prizes are common and the top prize of each chest rare; every chest
// kind is worth more than the one below it.
constexpr std::array<SeedPrize, 25> kPrizes{{
    {"WoodChest", "Pocket Change (10 Coins)", "A few coins to get you going.", "/img/prize-wood-pocket-change.png", 10,
     40},
    {"WoodChest", "Coin Pouch (25 Coins)", "A small leather pouch of coins.", "/img/prize-wood-coin-pouch.png", 25, 30},
    {"WoodChest", "Coin Stack (50 Coins)", "A neat stack of shiny coins.", "/img/prize-wood-coin-stack.png", 50, 18},
    {"WoodChest", "Lucky Clover (100 Coins)", "Four leaves, one hundred coins.", "/img/prize-wood-lucky-clover.png",
     100, 9},
    {"WoodChest", "Woodland Jackpot (250 Coins)", "The best a Wood Chest holds.", "/img/prize-wood-jackpot.png", 250,
     3},

    {"IronChest", "Coin Pouch (25 Coins)", "A small leather pouch of coins.", "/img/prize-iron-coin-pouch.png", 25, 35},
    {"IronChest", "Coin Stack (50 Coins)", "A neat stack of shiny coins.", "/img/prize-iron-coin-stack.png", 50, 30},
    {"IronChest", "Iron Purse (100 Coins)", "Heavy, and full of coins.", "/img/prize-iron-purse.png", 100, 20},
    {"IronChest", "Forged Fortune (250 Coins)", "Hammered out of pure luck.", "/img/prize-iron-forged-fortune.png", 250,
     11},
    {"IronChest", "Anvil Jackpot (500 Coins)", "The best an Iron Chest holds.", "/img/prize-iron-jackpot.png", 500, 4},

    {"BronzeChest", "Coin Stack (50 Coins)", "A neat stack of shiny coins.", "/img/prize-bronze-coin-stack.png", 50,
     35},
    {"BronzeChest", "Bronze Purse (100 Coins)", "A purse with a bronze clasp.", "/img/prize-bronze-purse.png", 100, 30},
    {"BronzeChest", "Treasure Bag (250 Coins)", "A bag that jingles nicely.", "/img/prize-bronze-treasure-bag.png", 250,
     20},
    {"BronzeChest", "Bronze Hoard (500 Coins)", "Someone saved these for you.", "/img/prize-bronze-hoard.png", 500, 11},
    {"BronzeChest", "Bronze Jackpot (1000 Coins)", "The best a Bronze Chest holds.", "/img/prize-bronze-jackpot.png",
     1000, 4},

    {"SilverChest", "Silver Purse (100 Coins)", "A purse with a silver clasp.", "/img/prize-silver-purse.png", 100, 35},
    {"SilverChest", "Treasure Bag (250 Coins)", "A bag that jingles nicely.", "/img/prize-silver-treasure-bag.png", 250,
     30},
    {"SilverChest", "Silver Hoard (500 Coins)", "Polished and ready to spend.", "/img/prize-silver-hoard.png", 500, 20},
    {"SilverChest", "Moonlit Cache (1000 Coins)", "Found under a silver moon.", "/img/prize-silver-moonlit-cache.png",
     1000, 11},
    {"SilverChest", "Silver Jackpot (2500 Coins)", "The best a Silver Chest holds.", "/img/prize-silver-jackpot.png",
     2500, 4},

    {"GoldChest", "Treasure Bag (250 Coins)", "A bag that jingles nicely.", "/img/prize-gold-treasure-bag.png", 250,
     35},
    {"GoldChest", "Gold Purse (500 Coins)", "A purse with a golden clasp.", "/img/prize-gold-purse.png", 500, 30},
    {"GoldChest", "Gold Hoard (1000 Coins)", "A dragon would be jealous.", "/img/prize-gold-hoard.png", 1000, 20},
    {"GoldChest", "Royal Treasury (2500 Coins)", "Fit for a king.", "/img/prize-gold-royal-treasury.png", 2500, 11},
    {"GoldChest", "Gold Jackpot (10000 Coins)", "The best a Gold Chest holds.", "/img/prize-gold-jackpot.png", 10000,
     4},
}};

struct SeedPromo {
    const char* code;
    std::int64_t coins;
};

constexpr std::array<SeedPromo, 4> kPromos{{
    {"WELCOME100", 100},
    {"QUILLMARK50", 50},
    {"SUMMER250", 250},
    {"LAUNCHDAY500", 500},
}};

}  // namespace

// Not repeatable: chest_prizes has no unique key besides its id, so a second run would insert all
// 25 prizes again.
Result<void> Seed(db::Connection& db, const ServerSettings&) {
    std::int64_t ord = 0;
    std::string_view chest;
    for (const SeedPrize& p : kPrizes) {
        // ord counts from 1 within a chest, so the rows of one chest must stay together in
        // kPrizes. The five Wood rows get 1 to 5 and the first Iron row starts again at 1; a Wood
        // row added at the end of the array would get 1 a second time. The comparison is by text,
        // since chest is a string_view.
        if (chest != p.chestType) ord = 0;
        chest = p.chestType;
        auto added = db.Execute(
            "INSERT INTO chest_prizes (chest_type, ord, title, description, image, coins, weight) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
            {std::string(p.chestType), ++ord, std::string(p.title), std::string(p.description), std::string(p.image),
             p.coins, p.weight});
        if (!added) return Failure(added.error());
    }
    for (const SeedPromo& p : kPromos)
        if (auto added = AddPromoCode(db, p.code, p.coins); !added) return added;
    return {};
}

}  // namespace rewards
