/*
 * Reads offers from the offer_catalogue table and holds the list, money and JSON text conversions
 * used in building feeds. Both queries share one column list and one row reader; the list query
 * then drops offers by country, while the single lookup makes no country test. A database error
 * comes back as a failure, but an offer that is not there is an empty optional. The conversions
 * keep no state, so they can be called in any order.
 */
#include "server/offers/OfferCatalogue.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/json/JsonRecord.h"
#include "server/core/Requests.h"

namespace offers {
namespace {

// FromRow reads these columns by position: a column added, removed or moved here needs the same
// change in its indexes.
constexpr std::string_view kColumns =
    "offer_id, title, requirements, disclaimer, description, category, package, kind, icon, click_url, "
    "payout_cents, epc, countries, minutes, incidence, cap, numeric";

// payoutText has no column and stays empty, so a catalogue offer's payout is made from
// payoutCents.
CatalogueOffer FromRow(const db::Row& r) {
    CatalogueOffer o;
    o.offerId = r.Text(0);
    o.title = r.Text(1);
    o.requirements = r.Text(2);
    o.disclaimer = r.Text(3);
    o.description = r.Text(4);
    o.category = r.Text(5);
    o.package = r.Text(6);
    o.kind = r.Text(7);
    o.icon = r.Text(8);
    o.clickUrl = r.Text(9);
    o.payoutCents = r.Int(10);
    o.epc = r.Text(11);
    o.countries = r.Text(12);
    o.minutes = r.Int(13);
    o.incidence = r.Int(14);
    o.cap = r.Int(15);
    o.numeric = r.Int(16) != 0;
    return o;
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The sizes are compared first because this form of std::equal reads as many characters of b as a
// has.
bool SameCode(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

}  // namespace

Result<std::vector<CatalogueOffer>> OffersOf(db::Connection& db, std::string_view provider, std::string_view country) {
    auto rows =
        db.QueryAll(fmt::format("SELECT {} FROM offer_catalogue WHERE provider = ?1 ORDER BY position, id", kColumns),
                    {std::string(provider)});
    if (!rows) return Failure(rows.error());
    std::vector<CatalogueOffer> offers;
    offers.reserve(rows->size());
    for (const db::Row& row : *rows) {
        CatalogueOffer offer = FromRow(row);
        // An empty country means no filter. It must be tested here, since AvailableIn would reject
        // every limited offer for an empty code.
        if (country.empty() || AvailableIn(offer, country)) offers.push_back(std::move(offer));
    }
    return offers;
}

Result<std::optional<CatalogueOffer>> FindOffer(db::Connection& db, std::string_view provider,
                                                std::string_view offerId) {
    auto row =
        db.QueryOne(fmt::format("SELECT {} FROM offer_catalogue WHERE provider = ?1 AND offer_id = ?2", kColumns),
                    {std::string(provider), std::string(offerId)});
    if (!row) return Failure(row.error());
    // The query worked but found no row: a success holding an empty optional, which callers tell
    // apart from a failure.
    if (!*row) return std::optional<CatalogueOffer>();
    return std::optional<CatalogueOffer>(FromRow(**row));
}

bool AvailableIn(const CatalogueOffer& offer, std::string_view country) {
    if (offer.countries.empty()) return true;
    for (const std::string& code : SplitList(offer.countries))
        if (SameCode(code, country)) return true;
    return false;
}

std::vector<std::string> SplitList(std::string_view list) {
    std::vector<std::string> items;
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        // Without a comma, find gives npos and substr takes the rest of the list. "US,,CA" yields
        // "US" and "CA"; spaces are not trimmed, so "US, CA" yields "US" and " CA".
        std::string_view item = list.substr(0, comma);
        if (!item.empty()) items.emplace_back(item);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return items;
}

std::string Dollars(std::int64_t cents) {
    bool negative = cents < 0;
    // Negating as unsigned is defined even for the smallest 64-bit value, which has no positive
    // counterpart. -5 becomes magnitude 5 and prints as "-0.05".
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    return fmt::format("{}{}.{:02}", negative ? "-" : "", magnitude / 100, magnitude % 100);
}

std::string NumberText(double value) {
    return fmt::format("{}", value);
}

std::string AsJsonNumbers(std::string text, std::initializer_list<std::string_view> members) {
    for (std::string_view member : members) {
        // The key includes the value's opening quote, so members already written as numbers,
        // objects or null do not match.
        const std::string key = fmt::format(R"("{}":")", member);
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            // A member name follows "{" or ","; a quote inside a text is always escaped, so
            // the same letters inside a text never match.
            if (at == 0 || (text[at - 1] != '{' && text[at - 1] != ',')) continue;
            // For "epc":"0.2" the key is 7 characters long, so open is at + 6, the value's opening
            // quote, and close is at + 10.
            std::size_t open = at + key.size() - 1;
            std::size_t close = text.find('"', open + 1);
            if (close == std::string::npos) break;
            std::string_view value(text.data() + open + 1, close - open - 1);
            // The first-character test keeps out texts such as "true" or "{}", which are valid
            // JSON but no numbers. An escaped quote ends the search for close too early, but then
            // the value holds a backslash and is left alone.
            bool number = !value.empty() && (value.front() == '-' || (value.front() >= '0' && value.front() <= '9')) &&
                          value.find('\\') == std::string_view::npos && json::IsValid(value);
            if (!number) continue;
            // The closing quote goes first; erasing the opening one first would shift the closing
            // one by a place.
            text.erase(close, 1);
            text.erase(open, 1);
        }
    }
    return text;
}

double DecimalValue(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be read: "1.5x" stops early and gives 0. from_chars also accepts "nan"
    // and "inf", hence the finite test.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0;
    return value;
}

std::int32_t IdValue(std::string_view text) {
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A value outside 32 bits, such as "2147483648", sets the error and gives 0 as well, so 0 does
    // not tell bad text from a real zero.
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

std::string ReplaceAll(std::string text, std::string_view placeholder, std::string_view value) {
    if (placeholder.empty() || text.find(placeholder) == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    AppendReplaced(out, text, placeholder, value);
    return out;
}

void AppendReplaced(std::string& out, std::string_view text, std::string_view placeholder, std::string_view value) {
    // An empty placeholder is found at every position without moving from forward, so the loop
    // below would not end.
    if (placeholder.empty()) {
        out += text;
        return;
    }
    // One pass: a feed of thousands of offers holds as many placeholders, and
    // replacing in place would move its tail each time.
    std::size_t from = 0;
    for (std::size_t at = text.find(placeholder); at != std::string_view::npos; at = text.find(placeholder, from)) {
        // Inserted values are not searched again, so a value that contains the placeholder is not
        // expanded a second time.
        out.append(text.substr(from, at - from));
        out += value;
        from = at + placeholder.size();
    }
    out.append(text.substr(from));
}

// Checks the form only: "zz" passes although no offer may list it.
bool IsCountryCode(std::string_view text) {
    return text.size() == 2 && std::all_of(text.begin(), text.end(),
                                           [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

}  // namespace offers
