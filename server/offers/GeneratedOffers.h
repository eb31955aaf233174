#pragma once
// Made-up offers beside the demo catalogue, so that the app can be seen with
// feeds of thousands: the same count always makes the same offers. They are
// never stored; each is a function of its provider and its index.
//
// The count in force is `server.generated_offers` of the settings, unless
// `quillmark-server admin generate-offers --count N` stored one in the
// database, which a running server follows at once.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Error.h"
#include "server/ServerSettings.h"
#include "server/db/Database.h"
#include "server/offers/OfferCatalogue.h"

namespace offers {

inline constexpr std::int64_t kMostGeneratedOffers = 50000;

// The generated offers of `provider`, in index order. Titles, payouts and
// epc values repeat often enough that sorts meet ties; some offers carry
// "NaN" or a text that is no number in the feed members that are texts, and
// their pictures cycle through the four picture formats this server paints.
std::vector<CatalogueOffer> GenerateOffers(std::string_view provider, std::int64_t count);

// The generated offer of that id among the first `count`, if there is one.
std::optional<CatalogueOffer> FindGeneratedOffer(std::string_view provider, std::string_view offerId,
                                                 std::int64_t count);

// The countries generated offers are limited to; all others see only the
// offers that are available everywhere.
bool IsGeneratedCountry(std::string_view country);

// The count in force for a server with these settings.
Result<std::int64_t> GeneratedCount(db::Connection& db, const ServerSettings& settings);
// Stores the count that overrides the settings' value.
Result<void> SetGeneratedCount(db::Connection& db, std::int64_t count);

}  // namespace offers
