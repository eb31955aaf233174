/*
 * Answers an ayeT-Studios request with the catalogue's offers followed by the generated ones, as
 * one JSON object that states their number first. The placement id in the path is checked before
 * the query is read, then the API key, and only then is a database connection taken. Both lists
 * are written through ToWire and differ only in how their priority is counted. Nothing in an offer
 * depends on the user, so the cached text of the generated ones is joined on unchanged.
 */
#include <fmt/format.h>

#include "core/records/AyetFeed.h"
#include "platform/json/JsonRecord.h"
#include "server/offers/FeedQuery.h"
#include "server/offers/FeedRoutes.h"
#include "server/offers/GeneratedFeed.h"
#include "server/offers/OfferCatalogue.h"
#include "server/offers/OfferSchema.h"

namespace offers {
namespace {

constexpr std::string_view kFeed = "ayeT-Studios";
// The length of this prefix is cut from the request path to get the placement id, so it must match
// the path under which the route is registered.
constexpr std::string_view kPlacementPath = "/offers/live/get/";
constexpr const char* kListed = "2024-05-02 09:30:00";
// Generated offers rank after every catalogue offer.
constexpr std::int32_t kGeneratedPriority = 1000;

std::string ErrorBody(std::string_view message) {
    return fmt::format(R"({{"status":"error","message":"{}"}})", message);
}

AyetFeed::OfferAyet ToWire(const ServerContext& ctx, const CatalogueOffer& o, std::int32_t priority) {
    AyetFeed::OfferAyet offer;
    offer.id = IdValue(o.offerId);
    offer.store_id = o.package;
    // An offer without a package gets an empty landing page instead of a store address with no id.
    offer.landing_page =
        o.package.empty() ? std::string() : "https://play.google.com/store/apps/details?id=" + o.package;
    offer.icon = PictureLink(ctx, o.icon);
    offer.name = o.title;
    offer.description = o.description;
    offer.tags.tab = o.category == "Games" ? "games" : "apps";
    // Copied from the icon set above, so it must come after it.
    offer.icon_large = offer.icon;
    offer.platform = "android";
    offer.platforms = {"android"};
    offer.devices = {"phone", "tablet"};
    offer.category = o.category;
    offer.conversion_type = o.kind;
    offer.conversion_time = Clamp32(o.minutes);
    offer.conversion_instructions = o.disclaimer;
    offer.conversion_instructions_short = o.requirements;
    // The disclaimer comes first, joined by one space; when it is empty the description stands
    // alone, without a leading space.
    offer.conversion_instructions_long = o.disclaimer.empty() ? o.description : o.disclaimer + " " + o.description;
    offer.countries = SplitList(o.countries);
    offer.payout_usd = DollarValue(o.payoutCents);
    offer.epc = DecimalValue(o.epc);
    offer.daily_cap = Clamp32(o.cap);
    // "{subid}" stays: the app puts the user id in.
    offer.tracking_link = o.clickUrl;
    offer.created = kListed;
    offer.start_date = kListed;
    offer.offer_owner = 1;
    // Computed from the epc already set above: 0.0315 gives a score of 0.315.
    offer.score = offer.epc * 10;
    offer.priority = priority;
    return offer;
}

}  // namespace

void ServeAyet(ServerContext& ctx, const RouteRequest& request, RouteResponse& response) {
    // substr throws if the path is shorter than the prefix, so this handler must be called only
    // for paths that begin with it.
    std::string_view placement = std::string_view(request.path).substr(kPlacementPath.size());
    if (!SameCredential(placement, ctx.settings.providers.ayet_placement_id))
        return AnswerFeed(ctx, response, kFeed, 404, ErrorBody("Placement not found"), "application/json",
                          "unknown placement");
    auto query = FeedQuery::Read(request.target);
    if (!query)
        return AnswerFeed(ctx, response, kFeed, 400, ErrorBody("Malformed request"), "application/json",
                          "malformed query");
    if (!SameCredential(query->Text("apiKey"), ctx.settings.providers.ayet_api_key))
        return AnswerFeed(ctx, response, kFeed, 401, ErrorBody("Invalid API key"), "application/json", "wrong api key");

    auto db = ctx.pool.Acquire();
    auto offers = OffersOf(*db, kAyet);
    if (!offers)
        return AnswerFeed(ctx, response, kFeed, 500, ErrorBody("Internal error"), "application/json",
                          offers.error().message);
    auto generated = GeneratedFeed(ctx, *db, kAyet, {}, [&ctx](const CatalogueOffer& offer, std::size_t index) {
        // The first generated offer gets 1000, the next 1001. The index counts generated offers
        // alone, so the cached text stays right when the catalogue changes.
        return json::WriteObject(ToWire(ctx, offer, kGeneratedPriority + static_cast<std::int32_t>(index)));
    });
    if (!generated)
        return AnswerFeed(ctx, response, kFeed, 500, ErrorBody("Internal error"), "application/json",
                          generated.error().message);
    OfferWriter write = [&ctx](const CatalogueOffer& offer, std::size_t index) {
        // Catalogue priorities start at 1: index 0 becomes 1. They stay below the generated ones
        // as long as the catalogue has fewer than 1000 offers.
        return json::WriteObject(ToWire(ctx, offer, static_cast<std::int32_t>(index) + 1));
    };
    // Both lists are counted before the head is written, because num_offers stands ahead of the
    // offers.
    std::size_t count = offers->size() + (*generated)->offers;
    // Written as the root record's members are: status, num_offers, offers.
    std::string head = fmt::format(R"({{"status":"success","num_offers":{},"offers":[)", Clamp32(count));
    // No placeholder is passed, so FeedBody appends the generated text as it is.
    std::string body = FeedBody(head, JoinObjects(*offers, write), **generated, "]}");
    AnswerFeed(ctx, response, kFeed, 200, std::move(body), "application/json", fmt::format("{} offers", count));
}

}  // namespace offers
