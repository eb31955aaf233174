/*
 * Answers an AdGem wall request with one JSON document holding the catalogue's offers and then the
 * generated ones. Query, app id and player id are checked in that order, and a request that fails
 * is answered before a database connection is taken. Catalogue offers are written anew with the
 * player id in their addresses. Generated offers come from the shared cache with the placeholder
 * still in them, and FeedBody fills it in while joining the parts. Both kinds pass through
 * OfferJson, so they have the same form.
 */
#include <fmt/format.h>

#include "core/records/AdGemFeed.h"
#include "net/QueryText.h"
#include "platform/json/JsonRecord.h"
#include "server/offers/FeedQuery.h"
#include "server/offers/FeedRoutes.h"
#include "server/offers/GeneratedFeed.h"
#include "server/offers/OfferCatalogue.h"
#include "server/offers/OfferSchema.h"

namespace offers::wire {
// The wall description AdGem sends beside the offers; the app never reads it.
struct AdgemWall {
    std::string name, description, currency_name;
    std::int32_t exchange_rate = 0;
    std::string theme_color;
};
}  // namespace offers::wire

QM_JSON_RECORD(offers::wire::AdgemWall, name, description, currency_name, exchange_rate, theme_color)

namespace offers {
namespace {

constexpr std::string_view kFeed = "AdGem";
// Offers paying this much or more carry a sticker.
constexpr std::int64_t kStickerCents = 1000;
// Where the player goes in a start address.
constexpr std::string_view kPlayerPlaceholder = "{playerid}";

// The message goes into the JSON unescaped, so it must hold no quote or backslash. The callers
// pass fixed texts; database error messages go only to the log detail.
std::string ErrorBody(std::string_view message) {
    return fmt::format(R"({{"status":"error","message":"{}"}})", message);
}

// `player`: the player id as it goes into an address (percent-encoded).
AdGemFeed::OfferAdgem ToWire(const ServerContext& ctx, const CatalogueOffer& o, std::string_view player) {
    std::vector<std::string> categories = SplitList(o.category);
    AdGemFeed::OfferAdgem offer;
    offer.store_id = o.package;
    offer.campaign_id = o.offerId;
    offer.tracking_type = o.kind;
    // A numeric offer's epc is rewritten as a plain number, because OfferJson later takes its
    // quotes away. Otherwise the stored text goes out as it is, even one such as "n/a".
    offer.epc = o.numeric ? NumberText(DecimalValue(o.epc)) : o.epc;
    offer.icon = PictureLink(ctx, o.icon);
    offer.name = o.title;
    offer.url = ReplaceAll(o.clickUrl, kPlayerPlaceholder, player);
    offer.instructions = o.requirements;
    offer.description = o.description;
    // Up to the first full stop, without it. With no full stop, find gives npos and substr takes
    // the whole description.
    offer.short_description = o.description.substr(0, o.description.find('.'));
    // "Games,Puzzle" gives "Games" here and "Puzzle" below; a third category would be dropped.
    offer.category_1 = categories.size() > 0 ? categories[0] : std::string();
    offer.category_2 = categories.size() > 1 ? categories[1] : std::string();
    // A payout text, where there is one, replaces the amount; otherwise 1240 cents are sent as
    // "1240".
    offer.amount = o.payoutText.empty() ? std::to_string(o.payoutCents) : o.payoutText;
    offer.render_sticker = o.payoutCents >= kStickerCents;
    if (offer.render_sticker) {
        offer.offer_sticker_text_1 = "HOT";
        offer.offer_sticker_color_1 = "#FF4C4C";
    }
    return offer;
}

std::string OfferJson(const ServerContext& ctx, const CatalogueOffer& o, std::string_view player) {
    std::string offer = json::WriteObject(ToWire(ctx, o, player));
    // The record holds epc and amount as strings, so for numeric offers the quotes are removed
    // after writing.
    return o.numeric ? AsJsonNumbers(std::move(offer), {"epc", "amount"}) : offer;
}

}  // namespace

void ServeAdgem(ServerContext& ctx, const RouteRequest& request, RouteResponse& response) {
    auto query = FeedQuery::Read(request.target);
    if (!query)
        return AnswerFeed(ctx, response, kFeed, 400, ErrorBody("Malformed request"), "application/json",
                          "malformed query");
    if (!SameCredential(query->Text("appid"), ctx.settings.providers.adgem_app_id))
        return AnswerFeed(ctx, response, kFeed, 403, ErrorBody("Invalid appid"), "application/json", "wrong app id");
    std::string playerId = query->Text("playerid");
    if (playerId.empty())
        return AnswerFeed(ctx, response, kFeed, 400, ErrorBody("Missing playerid"), "application/json", "no player id");

    auto db = ctx.pool.Acquire();
    auto offers = OffersOf(*db, kAdgem);
    if (!offers)
        return AnswerFeed(ctx, response, kFeed, 500, ErrorBody("Internal error"), "application/json",
                          offers.error().message);
    // The encoding matters twice: an id holding "&" cannot add arguments to the click address, and
    // FeedBody can put the result into finished JSON without escaping it.
    std::string player = QueryText::PercentEncode(playerId);
    // The generated offers are kept with the placeholder, which each request fills in.
    auto generated = GeneratedFeed(ctx, *db, kAdgem, {}, [&ctx](const CatalogueOffer& offer, std::size_t) {
        // The placeholder is replaced by itself, which keeps it in the text. A real player id here
        // would be cached and served to other players.
        return OfferJson(ctx, offer, kPlayerPlaceholder);
    });
    if (!generated)
        return AnswerFeed(ctx, response, kFeed, 500, ErrorBody("Internal error"), "application/json",
                          generated.error().message);
    std::string catalogue =
        JoinObjects(*offers, [&](const CatalogueOffer& offer, std::size_t) { return OfferJson(ctx, offer, player); });
    wire::AdgemWall wall{"Quillmark Rewards", "Complete offers to earn Coins.", "Coins", 1000, "#5B2EFF"};
    // The offers sit in the first element of the outer "data", beside the wall.
    std::string head = fmt::format(R"({{"status":"success","data":[{{"wall":{},"data":[)", json::WriteObject(wall));
    // The tail closes, in order, the inner "data", the element that holds the wall, the outer
    // "data" and the root object.
    std::string body = FeedBody(head, catalogue, **generated, "]}]}", kPlayerPlaceholder, player);
    AnswerFeed(ctx, response, kFeed, 200, std::move(body), "application/json",
               fmt::format("{} offers", offers->size() + (*generated)->offers));
}

}  // namespace offers
