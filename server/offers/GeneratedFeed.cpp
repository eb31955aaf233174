/*
 * Builds the generated part of a feed and joins it to the catalogue's part. GeneratedFeed reads
 * the count in force, turns it into a cache key with the provider, country and public address, and
 * writes the offers only when no text is kept under that key. FeedBody then puts the pieces
 * together for each request and fills in its own value.
 */
#include "server/offers/GeneratedFeed.h"

#include <fmt/format.h>

#include "server/offers/GeneratedOffers.h"

namespace offers {
namespace {

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Countries no generated offer names see the same offers: one text for all of them.
std::string CountryKey(std::string_view country) {
    // An empty country stays empty and means no filter, which is not the same as "*".
    if (country.empty()) return {};
    std::string code;
    for (char c : country) code += Upper(c);
    return IsGeneratedCountry(code) ? code : std::string("*");
}

}  // namespace

Result<std::shared_ptr<const FeedText>> GeneratedFeed(ServerContext& ctx, db::Connection& db, std::string_view provider,
                                                      std::string_view country, const OfferWriter& write) {
    auto count = GeneratedCount(db, ctx.settings);
    if (!count) return Failure(count.error());
    if (*count <= 0) {
        // One shared empty text serves all such calls, so a count of zero takes no place in the
        // cache.
        static const auto none = std::make_shared<const FeedText>();
        return none;
    }
    std::string countryKey = CountryKey(country);
    // Whatever the text depends on must be in the key. A changed count gives a new key, so it
    // takes effect without clearing the cache.
    std::string key = fmt::format("{}|{}|{}|{}", provider, countryKey, *count, ctx.publicUrl);
    return FeedCache::Shared().Get(key, [&] {
        FeedText text;
        for (const CatalogueOffer& offer : GenerateOffers(provider, *count)) {
            if (!countryKey.empty() && !AvailableIn(offer, countryKey)) continue;
            if (text.offers > 0) text.objects += ',';
            // text.offers counts the offers written so far, not those looked at, so skipped offers
            // leave no gaps in the index.
            text.objects += write(offer, text.offers);
            ++text.offers;
        }
        return text;
    });
}

std::string JoinObjects(const std::vector<CatalogueOffer>& offers, const OfferWriter& write) {
    std::string out;
    for (std::size_t i = 0; i < offers.size(); ++i) {
        if (i > 0) out += ',';
        out += write(offers[i], i);
    }
    return out;
}

std::string FeedBody(std::string_view head, std::string_view catalogue, const FeedText& generated,
                     std::string_view tail, std::string_view placeholder, std::string_view value) {
    // Each generated offer holds the placeholder once; a wrong guess only costs a reallocation.
    std::size_t growth = value.size() > placeholder.size() ? value.size() - placeholder.size() : 0;
    std::string body;
    // The 1 is for the comma between the lists. With the 10 characters of "{playerid}" and a
    // 36-character id, 26 more are reserved for each generated offer.
    body.reserve(head.size() + catalogue.size() + 1 + generated.objects.size() + generated.offers * growth +
                 tail.size());
    body += head;
    body += catalogue;
    // The comma is written only between two lists that both hold something; otherwise the JSON
    // array would be malformed.
    if (!catalogue.empty() && !generated.objects.empty()) body += ',';
    if (placeholder.empty())
        body += generated.objects;
    else
        AppendReplaced(body, generated.objects, placeholder, value);
    body += tail;
    return body;
}

}  // namespace offers
