#pragma once
// The generated offers of a feed, written as that feed writes its offers and
// kept in the shared feed cache, and the joining of JSON lists that puts them
// after the catalogue's own.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"
#include "server/ServerContext.h"
#include "server/db/Database.h"
#include "server/offers/FeedCache.h"
#include "server/offers/OfferCatalogue.h"

namespace offers {

// One offer as a JSON object; `index` counts the offers written before it.
using OfferWriter = std::function<std::string(const CatalogueOffer&, std::size_t index)>;

// The generated offers in force for `provider` that `country` may see (all
// of them for an empty country), each written by `write`. The text is made
// once for each provider, country, count and public address: `write` must
// depend on nothing else (a placeholder stands in for per-request values).
Result<std::shared_ptr<const FeedText>> GeneratedFeed(ServerContext& ctx, db::Connection& db, std::string_view provider,
                                                      std::string_view country, const OfferWriter& write);

// The offers written one after the other, joined by ",".
std::string JoinObjects(const std::vector<CatalogueOffer>& offers, const OfferWriter& write);

// A feed's answer, made with one allocation (feeds of thousands are
// megabytes, and every extra copy is paid in fresh pages): `head`, the
// catalogue's objects, then the generated ones with each `placeholder` in
// them replaced by `value`, then `tail`.
std::string FeedBody(std::string_view head, std::string_view catalogue, const FeedText& generated,
                     std::string_view tail, std::string_view placeholder = {}, std::string_view value = {});

}  // namespace offers
