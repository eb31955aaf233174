/*
 * Computes made-up offers for the providers in a table of styles, and keeps in the database only
 * how many are in force. An offer follows entirely from its provider and index, which seed a chain
 * of pseudo-random draws. GenerateOffers can therefore list them and FindGeneratedOffer can later
 * rebuild a single one from its id, with the same content. Both go through MakeOffer and apply the
 * same upper bound to the count.
 */
#include "server/offers/GeneratedOffers.h"

#include <fmt/format.h>

#include <array>
#include <charconv>

#include "server/offers/OfferSchema.h"

namespace offers {
namespace {

// Offer ids start here, far above the demo catalogue's and within 32 bits
// (ayeT-Studios and Pollfish ids are integers).
constexpr std::int64_t kFirstId = 700'000'000;

// What differs between the providers' generated offers.
struct Style {
    std::string_view provider;
    std::string_view clickUrl;  // "{id}" is the offer id; the provider's placeholders stay
    // One of the three is drawn with equal chance, so a kind listed twice, as "Pollfish/Basic" is,
    // comes up about two times in three.
    std::array<std::string_view, 3> kinds;
    // The feed writes epc and the payout (or amount) as texts, so they may
    // hold texts that are no numbers; elsewhere they are JSON numbers.
    bool textMoney;
    // Surveys are titled by topic and get no package, requirements, description or disclaimer.
    bool survey;
};

// StyleOf searches this table; a provider without an entry here has no generated offers.
constexpr Style kStyles[] = {
    {kAdgatemedia, "https://click.agm-offers.example/{id}/72910?s1=", {"CPI", "CPA", "CPE"}, true, false},
    {kZelvora, "https://go.zelvora.example/o/{id}", {"CPI", "CPA", "CPE"}, true, false},
    {kAdgem,
     "https://api.adgem-wall.example/v1/click?cid={id}&playerid={playerid}",
     {"CPI", "CPE", "CPA"},
     true,
     false},
    {kAyet, "https://www.ayet-track.example/s2s/click/{id}?subid={subid}", {"cpi", "cpe", "cpa"}, false, false},
    {kOfferToro,
     "https://www.offertoro-track.example/click_track/api?offer_id={id}&pub_id=dev-offertoro-pub&USER_ID=[USER_ID]",
     {"cpi", "cpa", "cpe"},
     false,
     false},
    {kPollfish,
     "https://wss.pollfish-surveys.example/v2/device/survey/{id}?request_uuid={request_uuid}",
     {"Pollfish/Basic", "Pollfish/Premium", "Pollfish/Basic"},
     false,
     true},
};

// 16 first words, 12 second words and 6 endings make 1152 titles, so a longer feed repeats some.
// Offers are told apart by id, not by title.
constexpr std::string_view kFirstWords[] = {"Solitaire", "Kingdom", "Galaxy", "Tile",   "Word",   "Farm",
                                            "Dragon",    "Ocean",   "Puzzle", "Racing", "Bubble", "Merge",
                                            "Castle",    "Ninja",   "Candy",  "Pixel"};
constexpr std::string_view kSecondWords[] = {"Quest",  "Legends", "Garden", "Rush",  "Saga",   "Blitz",
                                             "Empire", "Valley",  "Heroes", "Match", "Tycoon", "Arena"};
constexpr std::string_view kEndings[] = {"", ": Idle", " 2", " Deluxe", ": Match 3", " Online"};
constexpr std::string_view kTopics[] = {"shopping habits", "travel plans", "streaming", "mobile games",
                                        "food and drink",  "your car",     "sports",    "banking apps"};
constexpr std::string_view kTasks[] = {
    "Install and reach level {}.",
    "Install and complete {} levels within 14 days.",
    "Sign up and confirm your e-mail address. New users only.",
    "Start a free trial and keep it for {} days.",
    "Install and open the app {} times.",
};
constexpr std::string_view kCategories[] = {"Games,Puzzle", "Games,Strategy", "Games,Casual", "Finance",
                                            "Shopping",     "Games,RPG",      "Lifestyle",    "Tools"};
// Few distinct values, so that sorts meet many ties.
constexpr std::int64_t kPayoutCents[] = {5,   12,  25,  50,  60,  95,   100,  150,  185,  250,
                                         320, 410, 500, 650, 870, 1000, 1240, 2500, 5000, 100};
// "0.0842" and "0.1205" stand here twice, which makes them twice as likely and adds to the ties.
constexpr std::string_view kEpc[] = {"0.0315", "0.0450", "0.0842", "0.0970", "0.1205", "0.1876",
                                     "0.2280", "0.3110", "0.5400", "0.0842", "0.1205", "0"};
// Texts some feeds send where a number belongs.
constexpr std::string_view kNoNumbers[] = {"NaN", "n/a", "1,25", "-"};
// One entry is drawn as the whole country list of an offer.
constexpr std::string_view kCountries[] = {"US", "US,CA", "GB,DE,FR", "DE", "US,GB,AU", "CA"};
// Must hold every code used in kCountries. GeneratedFeed gives countries not listed here one
// common text, so a code left out would not get the offers that name it.
constexpr std::string_view kGeneratedCountries[] = {"US", "CA", "GB", "DE", "FR", "AU"};
// The order cycles through every format, so every page of the wall shows each.
constexpr std::string_view kPictureFormats[] = {"png", "jpg", "webp", "gif"};
constexpr std::int64_t kPictureNames = 48;

const Style* StyleOf(std::string_view provider) {
    for (const Style& style : kStyles)
        if (style.provider == provider) return &style;
    return nullptr;
}

// splitmix64: a well-mixed number for each (provider, index, draw).
std::uint64_t Mix(std::uint64_t x) {
    // The unsigned arithmetic is meant to wrap around at 64 bits.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

std::uint64_t ProviderSeed(std::string_view provider) {
    std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a
    // The cast keeps the hash the same whether char is signed or unsigned on the platform.
    for (char c : provider) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return hash;
}

// A repeatable sequence of numbers for one provider and index. Each draw replaces the state with
// its own result, so a value depends on how many draws came before it.
class Draws {
public:
    Draws(std::string_view provider, std::int64_t index)
        : state_(Mix(ProviderSeed(provider) ^ static_cast<std::uint64_t>(index))) {}
    std::uint64_t Next() { return state_ = Mix(state_); }
    template <class T, std::size_t N>
    const T& Pick(const T (&items)[N]) {
        return items[Next() % N];
    }
    bool OneIn(std::uint64_t n) { return Next() % n == 0; }
    std::int64_t Between(std::int64_t least, std::int64_t most) {
        // Both ends are included: Between(2, 60) takes a remainder from 0 to 58 and adds 2. most
        // must not be below least, or the modulus could become zero.
        return least + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(most - least + 1));
    }

private:
    std::uint64_t state_;
};

std::string Lower(std::string_view text) {
    std::string out;
    // Keeps ASCII letters alone and sets the bit that makes them lower case: 'T' (0x54) becomes
    // 't' (0x74). The result can be used as part of a package name.
    for (char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) out += static_cast<char>(c | 0x20);
    return out;
}

// Builds the offer at one index. The order of the draws is part of the result: adding, removing or
// moving one changes the values drawn after it, and so the offers behind ids already handed out.
CatalogueOffer MakeOffer(const Style& style, std::int64_t index) {
    Draws draw(style.provider, index);
    CatalogueOffer o;
    o.offerId = std::to_string(kFirstId + index);
    // Both words are drawn for surveys too, which do not use them; skipping them there would shift
    // the later draws of surveys.
    std::string_view first = draw.Pick(kFirstWords);
    std::string_view second = draw.Pick(kSecondWords);
    if (style.survey) {
        o.title = fmt::format("Survey about {}", draw.Pick(kTopics));
        o.category = draw.OneIn(4) ? "de" : "en";
    } else {
        o.title = fmt::format("{} {}{}", first, second, draw.Pick(kEndings));
        o.category = draw.Pick(kCategories);
        // The template is chosen at run time, hence fmt::runtime. The number is passed to all of
        // them, and the one without "{}" ignores it.
        o.requirements = fmt::format(fmt::runtime(draw.Pick(kTasks)), draw.Between(2, 60));
        o.description = fmt::format("Play {} {} and earn coins. Offer {} of this wall.", first, second, index + 1);
        if (draw.OneIn(3)) o.disclaimer = "New users only. Rewards may take up to 24 hours.";
    }
    o.kind = style.kinds[draw.Next() % style.kinds.size()];
    // Surveys and CPA offers have no app to install and keep an empty package. For the others the
    // index keeps the name unique: Tile, Quest and 42 give "com.quillgen.tilequest42".
    if (!style.survey && o.kind != "CPA" && o.kind != "cpa")
        o.package = fmt::format("com.quillgen.{}{}{}", Lower(first), Lower(second), index);
    // The name is drawn from gen-00 to gen-47, but the format follows the index: 0 is png, 1 is
    // jpg, and 4 is png again.
    o.icon = fmt::format("/img/gen-{:02}.{}", draw.Next() % kPictureNames,
                         kPictureFormats[static_cast<std::size_t>(index) % std::size(kPictureFormats)]);
    // Only "{id}" is filled here. A placeholder such as "{playerid}" stays for the route or the
    // app to replace.
    o.clickUrl = ReplaceAll(std::string(style.clickUrl), "{id}", o.offerId);
    o.payoutCents = draw.Pick(kPayoutCents);
    o.epc = std::string(draw.Pick(kEpc));
    // About two offers in three keep an empty country list.
    if (draw.OneIn(3)) o.countries = std::string(draw.Pick(kCountries));
    o.minutes = draw.Between(1, 30);
    o.incidence = draw.Between(10, 95);
    o.cap = draw.Between(50, 1000);
    if (style.textMoney) {
        // Money as JSON numbers, or a text that is no number: never both.
        if (draw.OneIn(7)) {
            // Epc and payout keep the number values drawn above, because the feed will write them
            // without quotes.
            o.numeric = true;
        } else {
            // These two draws are independent, so one offer may have both texts, one or none.
            if (draw.OneIn(12)) o.epc = std::string(draw.Pick(kNoNumbers));
            if (draw.OneIn(25)) o.payoutText = std::string(draw.Pick(kNoNumbers));
        }
    }
    return o;
}

}  // namespace

std::vector<CatalogueOffer> GenerateOffers(std::string_view provider, std::int64_t count) {
    std::vector<CatalogueOffer> offers;
    const Style* style = StyleOf(provider);
    if (!style || count <= 0) return offers;
    // The same bound applies in FindGeneratedOffer, so the ids it accepts are those listed for the
    // same count.
    count = std::min(count, kMostGeneratedOffers);
    offers.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) offers.push_back(MakeOffer(*style, i));
    return offers;
}

std::optional<CatalogueOffer> FindGeneratedOffer(std::string_view provider, std::string_view offerId,
                                                 std::int64_t count) {
    const Style* style = StyleOf(provider);
    std::int64_t id = 0;
    auto [end, error] = std::from_chars(offerId.data(), offerId.data() + offerId.size(), id);
    // from_chars stops at the first character that is no digit, so the end is checked as well:
    // "700000001x" is refused. An empty id fails with an error.
    if (!style || error != std::errc() || end != offerId.data() + offerId.size()) return std::nullopt;
    // Id 700000005 gives index 5, which exists once the count is at least 6.
    std::int64_t index = id - kFirstId;
    if (index < 0 || index >= std::min(count, kMostGeneratedOffers)) return std::nullopt;
    // "0700000001" is not the id this server hands out.
    if (std::to_string(id) != offerId) return std::nullopt;
    return MakeOffer(*style, index);
}

bool IsGeneratedCountry(std::string_view country) {
    for (std::string_view code : kGeneratedCountries)
        if (code == country) return true;
    return false;
}

Result<std::int64_t> GeneratedCount(db::Connection& db, const ServerSettings& settings) {
    auto row = db.QueryOne("SELECT count FROM generated_offers WHERE id = 1");
    if (!row) return Failure(row.error());
    // No row means the count was never set, and the settings decide. A stored 0 is a row, so it
    // turns the offers off whatever the settings say.
    if (!*row) return std::int64_t{settings.generated_offers};
    return (*row)->Int(0);
}

Result<void> SetGeneratedCount(db::Connection& db, std::int64_t count) {
    if (count < 0 || count > kMostGeneratedOffers)
        return Fail(fmt::format("the count must be from 0 to {}", kMostGeneratedOffers));
    // The table is used as a single row with id 1, the one GeneratedCount reads, so a second call
    // overwrites the count instead of adding a row.
    return db.Execute(
        "INSERT INTO generated_offers (id, count) VALUES (1, ?1) ON CONFLICT(id) DO UPDATE SET count = excluded.count",
        {count});
}

}  // namespace offers
