/*
 * Fills a new store database from two tables built into the program, first the listings and then
 * the giveaways, with one INSERT per row. The order of the listing rows matters, since each row's
 * position is counted as the loop passes over them. Giveaway times are kept as day offsets and
 * become absolute seconds from a single clock reading. The first insert that fails ends the run,
 * and its error goes back to the caller without the later rows being tried.
 */
#include "server/store/StoreSeed.h"

#include <chrono>
#include <string_view>

namespace store {
namespace {

// Filled by position: the rows below name no fields, so swapping two string fields here would
// still compile and put texts into the wrong columns.
struct SeedListing {
    std::string_view type, textId, name, description, deliveryTime;
    // Whole cents, so no rounding comes in: 249 is $2.49 and 2999 is $29.99.
    std::int64_t priceCents;
    // Prize names are joined by commas into one string, so a name must not contain a comma itself.
    // Only the mystery rows fill these two.
    std::string_view topPrizes, otherPrizes, icon;
};

constexpr std::string_view kWithin24h = "Within 24 hours";
constexpr std::string_view kWithin3Days = "1-3 business days";

// Rows of one type must stay together, because Seed restarts the position whenever the type
// changes. The four withdraw rows get 0 to 3, and the first giftcode row starts at 0 again.
constexpr SeedListing kListings[] = {
    {"withdraw", "btc-5", "Bitcoin - $5", "$5 in Bitcoin sent to the wallet address saved in your profile.",
     kWithin3Days, 500, "", "", "/img/store-bitcoin.png"},
    {"withdraw", "btc-20", "Bitcoin - $20", "$20 in Bitcoin sent to the wallet address saved in your profile.",
     kWithin3Days, 2000, "", "", "/img/store-bitcoin.png"},
    {"withdraw", "visa-prepaid-25", "Visa Prepaid Card - $25",
     "A $25 virtual Visa prepaid card, usable for online shopping wherever Visa is accepted.", kWithin3Days, 2500, "",
     "", "/img/store-visa-prepaid.jpg"},
    {"withdraw", "skrill-10", "Skrill - $10", "$10 sent to the Skrill account of your e-mail address.", kWithin3Days,
     1000, "", "", "/img/store-skrill.webp"},

    {"giftcode", "amazon-10", "Amazon Gift Card $10",
     "A $10 Amazon.com gift code, e-mailed to you. Redeem it at checkout or in your account.", kWithin24h, 1000, "", "",
     "/img/giftcard-amazon.jpg"},
    {"giftcode", "google-play-5", "Google Play Gift Code $5",
     "A $5 Google Play code for apps, games, films and books. US store only.", kWithin24h, 500, "", "",
     "/img/giftcard-google-play.webp"},
    {"giftcode", "steam-20", "Steam Wallet Code $20",
     "Adds $20 to your Steam Wallet. Redeem it in the Steam client under Games.", kWithin24h, 2000, "", "",
     "/img/giftcard-steam.png"},
    {"giftcode", "apple-15", "Apple Gift Card $15",
     "A $15 Apple Gift Card for the App Store, Apple Music, iCloud and more.", kWithin24h, 1500, "", "",
     "/img/giftcard-apple.jpg"},
    {"giftcode", "xbox-10", "Xbox Gift Card $10", "A $10 code for the Microsoft Store on Xbox and Windows.", kWithin24h,
     1000, "", "", "/img/giftcard-xbox.webp"},

    {"mystery", "mystery-steam-game", "Steam Game Mystery Box",
     "Open it for a random Steam game key. Every box holds a game; one in twenty holds a top title.", kWithin24h, 249,
     "Elden Ring,Cyberpunk 2077,Red Dead Redemption 2", "Terraria,Stardew Valley,Hollow Knight,Celeste,Among Us",
     "/img/mystery-steam.jpg"},
    {"mystery", "mystery-gift-card", "Gift Card Mystery Box",
     "A random gift card from our partners, from $3 up to $100.", kWithin24h, 499,
     "$100 Amazon Gift Card,$50 Steam Wallet Code",
     "$5 Google Play Gift Code,$5 Amazon Gift Card,$3 Steam Wallet Code,$5 Xbox Gift Card",
     "/img/mystery-gift-card.webp"},
    {"mystery", "mystery-tech", "Tech Mystery Box",
     "A surprise gadget shipped to your address. Top prizes include a Nintendo Switch OLED.", "5-10 business days", 999,
     "Nintendo Switch OLED,AirPods Pro,Kindle Paperwhite",
     "USB-C Fast Charger,Phone Stand,Bluetooth Earbuds,10000 mAh Power Bank", "/img/mystery-tech.png"},

    {"game", "minecraft", "Minecraft: Java & Bedrock Edition", "The full game for PC, delivered as a redeemable key.",
     kWithin24h, 2999, "", "", "/img/game-minecraft.png"},
    {"game", "stardew-valley", "Stardew Valley (Steam key)",
     "Inherit your grandfather's old farm and build the life you want.", kWithin24h, 1499, "", "",
     "/img/game-stardew-valley.jpg"},
    {"game", "hades", "Hades (Steam key)", "Battle out of the Underworld in this award-winning rogue-like.", kWithin24h,
     2499, "", "", "/img/game-hades.webp"},
    {"game", "robux-800", "Roblox 800 Robux", "A code for 800 Robux, redeemable on roblox.com.", kWithin24h, 999, "",
     "", "/img/game-robux.png"},
    {"game", "vbucks-1000", "Fortnite 1000 V-Bucks", "A code for 1,000 V-Bucks on any platform.", kWithin24h, 799, "",
     "", "/img/game-vbucks.jpg"},
};

// 86,400 seconds, in 64 bits so that the products with the day offsets are 64-bit as well.
constexpr std::int64_t kDay = 24 * 60 * 60;

struct SeedGiveaway {
    std::string_view code, name;
    std::int64_t entryFee;
    // A negative endsInDays puts the end before the creation: 45 and -15 describe a giveaway that
    // ran for 30 days and closed 15 days earlier.
    std::int64_t startedDaysAgo, endsInDays;  // relative to the database's creation
    std::string_view icon;
    std::int64_t participants;
    std::string_view winner;  // empty while open
};

// Open rows pair a positive end offset with no participants and no winner; ended rows pair a
// negative one with a count and a winner. Nothing checks that these agree, so a new row has to
// keep them in step.
constexpr SeedGiveaway kGiveaways[] = {
    {"GW-PS5-SLIM", "PlayStation 5 Slim Giveaway", 500, 3, 30, "/img/giveaway-ps5.jpg", 0, ""},
    {"GW-AMAZON-100", "$100 Amazon Gift Card Giveaway", 250, 1, 14, "/img/giveaway-amazon.webp", 0, ""},
    {"GW-SWITCH-OLED", "Nintendo Switch OLED Giveaway", 400, 2, 21, "/img/giveaway-switch.png", 0, ""},
    {"GW-STEAM-50", "$50 Steam Wallet Giveaway", 100, 0, 7, "/img/giveaway-steam.jpg", 0, ""},
    {"GW-IPHONE-15", "iPhone 15 Giveaway", 750, 45, -15, "/img/giveaway-iphone.webp", 1284, "Jessica M."},
    {"GW-PAYPAL-25", "$25 PayPal Cash Giveaway", 50, 17, -3, "/img/giveaway-paypal.png", 612, "Daniel R."},
    {"GW-QUEST-3", "Meta Quest 3 Giveaway", 600, 60, -30, "/img/giveaway-quest.jpg", 903, "Priya S."},
};

}  // namespace

// Inserts without looking at what is stored: the tables must exist already, and a second call
// would try to add the same rows again. No transaction is opened here, so rows added before a
// failure stay unless the caller undoes them.
Result<void> Seed(db::Connection& db, const ServerSettings&) {
    std::int64_t position = 0;
    std::string_view lastType;
    for (const SeedListing& l : kListings) {
        // lastType starts empty, so the first row gets 0. The prepaid card, third of the withdraw
        // rows, gets 2.
        position = l.type == lastType ? position + 1 : 0;
        lastType = l.type;
        auto added = db.Execute(
            "INSERT INTO store_listings (type, text_id, name, description, delivery_time, price_cents, top_prizes, "
            "other_prizes, icon, position) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
            {std::string(l.type), std::string(l.textId), std::string(l.name), std::string(l.description),
             std::string(l.deliveryTime), l.priceCents, std::string(l.topPrizes), std::string(l.otherPrizes),
             std::string(l.icon), position});
        if (!added) return Failure(added.error());
    }
    // Read once before the loop, so that all giveaways are measured from the same second.
    const std::int64_t created =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    for (const SeedGiveaway& g : kGiveaways) {
        // A giveaway without a winner is stored as NULL rather than as empty text, which keeps the
        // two apart in queries.
        db::Value winner = g.winner.empty() ? db::Value(nullptr) : db::Value(std::string(g.winner));
        // With offsets 3 and 30, started lies 259,200 seconds before created and ends lies
        // 2,592,000 seconds after it.
        auto added = db.Execute(
            "INSERT INTO giveaways (code, name, entry_fee, started, ends, icon, participants, winner) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
            {std::string(g.code), std::string(g.name), g.entryFee, created - g.startedDaysAgo * kDay,
             created + g.endsInDays * kDay, std::string(g.icon), g.participants, winner});
        if (!added) return Failure(added.error());
    }
    return {};
}

}  // namespace store
