#include <fmt/format.h>

#include "platform/json/JsonRecord.h"
#include "server/offers/FeedQuery.h"
#include "server/offers/FeedRoutes.h"
#include "server/offers/OfferCatalogue.h"
#include "server/offers/OfferSchema.h"

namespace offers::wire {
struct ToroQuery {
    std::string pubid;
    std::int32_t appid = 0;
    std::string country, platform;
};

// The provider's category map, {"1": "Games"}.
struct ToroCategory {
    std::string first;
};

struct ToroVertical {
    std::string vertical_id, vertical_name;
};

struct ToroOffer {
    std::string offer_id, offer_name, offer_desc, call_to_action, disclaimer, offer_url, offer_url_easy;
    double payout = 0;
    std::string payout_type;
    std::int32_t amount = 0;
    std::string image_url, image_url_220x124;
    std::vector<std::string> countries;
    std::string platform;
    ToroCategory category;
    std::string device, preview_url, package_id;
    std::vector<ToroVertical> verticals;
};

struct ToroResponse {
    std::string currency_name;
    std::int32_t offers_count = 0;
    std::vector<ToroOffer> offers;
};

struct ToroRoot {
    ToroQuery query;
    ToroResponse response;
    std::string error;
};
}  // namespace offers::wire

QM_JSON_RECORD(offers::wire::ToroQuery, pubid, appid, country, platform)
QM_JSON_RECORD_NAMED(offers::wire::ToroCategory, (first, "1"))
QM_JSON_RECORD(offers::wire::ToroVertical, vertical_id, vertical_name)
QM_JSON_RECORD(offers::wire::ToroOffer, offer_id, offer_name, offer_desc, call_to_action, disclaimer, offer_url,
               offer_url_easy, payout, payout_type, amount, image_url, image_url_220x124, countries, platform, category,
               device, preview_url, package_id, verticals)
QM_JSON_RECORD(offers::wire::ToroResponse, currency_name, offers_count, offers)
QM_JSON_RECORD(offers::wire::ToroRoot, query, response, error)

namespace offers {
namespace {

constexpr std::string_view kFeed = "OfferToro";
// The provider's own currency: this many per US dollar.
constexpr std::int64_t kAmountPerDollar = 1000;

std::string ErrorBody(std::string_view message) {
    return fmt::format(R"({{"error":"{}"}})", message);
}

wire::ToroOffer ToWire(const ServerContext& ctx, const CatalogueOffer& o) {
    std::vector<std::string> categories = SplitList(o.category);
    std::string category = categories.empty() ? std::string("Other") : categories.front();
    wire::ToroOffer offer;
    offer.offer_id = o.offerId;
    offer.offer_name = o.title;
    offer.offer_desc = o.description;
    offer.call_to_action = o.requirements;
    offer.disclaimer = o.disclaimer;
    offer.offer_url = ReplaceAll(o.clickUrl, "[USER_ID]", "");
    // "[USER_ID]" stays: the app puts the user id in.
    offer.offer_url_easy = o.clickUrl;
    offer.payout = DollarValue(o.payoutCents);
    offer.payout_type = o.kind;
    offer.amount = Clamp32(o.payoutCents * kAmountPerDollar / 100);
    offer.image_url = PictureLink(ctx, o.icon);
    offer.image_url_220x124 = offer.image_url;
    offer.countries = SplitList(o.countries);
    offer.platform = "mobile";
    offer.category.first = category;
    offer.device = "android";
    offer.preview_url =
        o.package.empty() ? std::string() : "https://play.google.com/store/apps/details?id=" + o.package;
    offer.package_id = o.package;
    offer.verticals = {{"1", category}};
    return offer;
}

}  // namespace

void ServeOfferToro(ServerContext& ctx, const httplib::Request& request, httplib::Response& response) {
    auto query = FeedQuery::Read(request.target);
    if (!query)
        return AnswerFeed(ctx, response, kFeed, 400, ErrorBody("Malformed request"), "application/json",
                          "malformed query");
    const auto& providers = ctx.settings.providers;
    // Every credential is compared, so the answer does not tell which one was wrong.
    bool pubOk = SameCredential(query->Text("pubid"), providers.offertoro_pub_id);
    bool appOk = SameCredential(query->Text("appid"), providers.offertoro_app_id);
    bool secretOk = SameCredential(query->Text("secretkey"), providers.offertoro_secret_key);
    if (!(pubOk && appOk && secretOk))
        return AnswerFeed(ctx, response, kFeed, 401, ErrorBody("Invalid pubid, appid or secretkey"), "application/json",
                          "wrong credentials");
    std::string country = query->Text("country");
    if (!country.empty() && !IsCountryCode(country))
        return AnswerFeed(ctx, response, kFeed, 400, ErrorBody("Invalid country"), "application/json",
                          "not a country code");

    auto db = ctx.pool.Acquire();
    auto offers = OffersOf(*db, kOfferToro, country);
    if (!offers)
        return AnswerFeed(ctx, response, kFeed, 500, ErrorBody("Internal error"), "application/json",
                          offers.error().message);
    wire::ToroRoot root;
    root.query = {query->Text("pubid"), IdValue(query->Text("appid")), country, query->Text("platform")};
    root.response.currency_name = "Coins";
    for (const CatalogueOffer& offer : *offers) root.response.offers.push_back(ToWire(ctx, offer));
    root.response.offers_count = static_cast<std::int32_t>(root.response.offers.size());
    AnswerFeed(ctx, response, kFeed, 200, json::WriteObject(root), "application/json",
               fmt::format("{} offers", root.response.offers_count));
}

}  // namespace offers
