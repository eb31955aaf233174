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
        static const auto none = std::make_shared<const FeedText>();
        return none;
    }
    std::string countryKey = CountryKey(country);
    std::string key = fmt::format("{}|{}|{}|{}", provider, countryKey, *count, ctx.publicUrl);
    return FeedCache::Shared().Get(key, [&] {
        FeedText text;
        for (const CatalogueOffer& offer : GenerateOffers(provider, *count)) {
            if (!countryKey.empty() && !AvailableIn(offer, countryKey)) continue;
            if (text.offers > 0) text.objects += ',';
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

std::string JoinItems(std::string first, std::string_view second) {
    if (!first.empty() && !second.empty()) first += ',';
    first += second;
    return first;
}

}  // namespace offers
