#include <fmt/format.h>

#include "platform/json/JsonRecord.h"
#include "server/offers/FeedQuery.h"
#include "server/offers/FeedRoutes.h"
#include "server/offers/OfferCatalogue.h"
#include "server/offers/OfferSchema.h"

namespace offers::wire {
struct AyetTags {
    std::string tab;
};

struct AyetOffer {
    std::int32_t id = 0;
    std::string store_id, landing_page, icon, name, description;
    AyetTags tags;
    std::string icon_large, video_url, platform;
    std::vector<std::string> platforms, devices;
    std::string category, conversion_type;
    std::int32_t conversion_time = 0;
    std::string conversion_instructions, conversion_instructions_short, conversion_instructions_long;
    std::vector<std::string> countries;
    double payout_usd = 0;
    double epc = 0;
    std::int32_t daily_cap = 0;
    std::string tracking_link, created, start_date, end_date;
    std::int32_t offer_owner = 0;
    double score = 0;
    bool require_reservation = false;
    std::string min_android_version, min_ios_version;
    std::int32_t priority = 0;
};

struct AyetRoot {
    std::string status;
    std::int32_t num_offers = 0;
    std::vector<AyetOffer> offers;
};
}  // namespace offers::wire

QM_JSON_RECORD(offers::wire::AyetTags, tab)
QM_JSON_RECORD(offers::wire::AyetOffer, id, store_id, landing_page, icon, name, description, tags, icon_large,
               video_url, platform, platforms, devices, category, conversion_type, conversion_time,
               conversion_instructions, conversion_instructions_short, conversion_instructions_long, countries,
               payout_usd, epc, daily_cap, tracking_link, created, start_date, end_date, offer_owner, score,
               require_reservation, min_android_version, min_ios_version, priority)
QM_JSON_RECORD(offers::wire::AyetRoot, status, num_offers, offers)

namespace offers {
namespace {

constexpr std::string_view kFeed = "ayeT-Studios";
constexpr std::string_view kPlacementPath = "/offers/live/get/";
constexpr const char* kListed = "2024-05-02 09:30:00";

std::string ErrorBody(std::string_view message) {
    return fmt::format(R"({{"status":"error","message":"{}"}})", message);
}

wire::AyetOffer ToWire(const ServerContext& ctx, const CatalogueOffer& o, std::int32_t priority) {
    wire::AyetOffer offer;
    offer.id = IdValue(o.offerId);
    offer.store_id = o.package;
    offer.landing_page =
        o.package.empty() ? std::string() : "https://play.google.com/store/apps/details?id=" + o.package;
    offer.icon = PictureLink(ctx, o.icon);
    offer.name = o.title;
    offer.description = o.description;
    offer.tags.tab = o.category == "Games" ? "games" : "apps";
    offer.icon_large = offer.icon;
    offer.platform = "android";
    offer.platforms = {"android"};
    offer.devices = {"phone", "tablet"};
    offer.category = o.category;
    offer.conversion_type = o.kind;
    offer.conversion_time = Clamp32(o.minutes);
    offer.conversion_instructions = o.disclaimer;
    offer.conversion_instructions_short = o.requirements;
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
    offer.score = offer.epc * 10;
    offer.min_android_version = "6.0";
    offer.priority = priority;
    return offer;
}

}  // namespace

void ServeAyet(ServerContext& ctx, const httplib::Request& request, httplib::Response& response) {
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
    wire::AyetRoot root;
    root.status = "success";
    std::int32_t priority = 0;
    for (const CatalogueOffer& offer : *offers) root.offers.push_back(ToWire(ctx, offer, ++priority));
    root.num_offers = static_cast<std::int32_t>(root.offers.size());
    AnswerFeed(ctx, response, kFeed, 200, json::WriteObject(root), "application/json",
               fmt::format("{} offers", root.num_offers));
}

}  // namespace offers
