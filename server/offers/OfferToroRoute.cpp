/*
 * Answers the OfferToro feed request. The query must parse, then the three credentials must match,
 * then the country must be valid or empty; only after that is a database connection taken.
 * Catalogue and generated offers pass through the same conversion to the provider's record and are
 * joined inside a hand-written JSON frame that also carries their total count. Every outcome,
 * errors included, leaves through AnswerFeed.
 */
#include <fmt/format.h>

#include "core/records/OfferToroFeed.h"
#include "platform/json/JsonRecord.h"
#include "server/offers/FeedQuery.h"
#include "server/offers/FeedRoutes.h"
#include "server/offers/GeneratedFeed.h"
#include "server/offers/OfferCatalogue.h"
#include "server/offers/OfferSchema.h"

namespace offers {
namespace {

constexpr std::string_view kFeed = "OfferToro";
// The provider's own currency: this many per US dollar.
constexpr std::int64_t kAmountPerDollar = 1000;

// The message is inserted without JSON escaping, so it must hold no quotes or backslashes; the
// callers here pass fixed texts. Doubled braces are fmt's way to write a single one.
std::string ErrorBody(std::string_view message) {
    return fmt::format(R"({{"error":"{}"}})", message);
}

OfferToroFeed::OfferToro ToWire(const ServerContext& ctx, const CatalogueOffer& o) {
    std::vector<std::string> categories = SplitList(o.category);
    // Only the first category is sent: "Games,Strategy" gives "Games", and an empty list gives
    // "Other".
    std::string category = categories.empty() ? std::string("Other") : categories.front();
    OfferToroFeed::OfferToro offer;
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
    // Multiplying before dividing keeps the cents: 155 cents give 155000 / 100 = 1550, where
    // dividing first would leave 1000.
    offer.amount = Clamp32(o.payoutCents * kAmountPerDollar / 100);
    offer.image_url = PictureLink(ctx, o.icon);
    offer.image_url_220x124 = offer.image_url;
    offer.countries = SplitList(o.countries);
    offer.platform = "mobile";
    offer.device = "android";
    offer.preview_url =
        o.package.empty() ? std::string() : "https://play.google.com/store/apps/details?id=" + o.package;
    offer.package_id = o.package;
    offer.verticals = {{"1", category}};
    return offer;
}

}  // namespace

void ServeOfferToro(ServerContext& ctx, const RouteRequest& request, RouteResponse& response) {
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
    // The country is optional: empty skips the check and the catalogue filter, but any other text
    // must be two letters.
    std::string country = query->Text("country");
    if (!country.empty() && !IsCountryCode(country))
        return AnswerFeed(ctx, response, kFeed, 400, ErrorBody("Invalid country"), "application/json",
                          "not a country code");

    auto db = ctx.pool.Acquire();
    auto offers = OffersOf(*db, kOfferToro, country);
    // The client gets only "Internal error"; the database's message is passed separately from the
    // body.
    if (!offers)
        return AnswerFeed(ctx, response, kFeed, 500, ErrorBody("Internal error"), "application/json",
                          offers.error().message);
    // Used for both kinds of offers, so that they cannot differ in form. The index is not needed.
    OfferWriter write = [&ctx](const CatalogueOffer& offer, std::size_t) {
        return json::WriteObject(ToWire(ctx, offer));
    };
    auto generated = GeneratedFeed(ctx, *db, kOfferToro, country, write);
    if (!generated)
        return AnswerFeed(ctx, response, kFeed, 500, ErrorBody("Internal error"), "application/json",
                          generated.error().message);
    // Repeats the request's values in the reply, leaving out the secret key. An appid that is no
    // 32-bit number is echoed as 0.
    OfferToroFeed::Query echo{query->Text("pubid"), IdValue(query->Text("appid")), country, query->Text("platform")};
    // Counts the catalogue offers left after the country filter plus the generated ones, so
    // offers_count agrees with the list.
    std::size_t count = offers->size() + (*generated)->offers;
    // Written as the root record's members are: query, response (currency_name,
    // offers_count, offers), error.
    std::string head = fmt::format(R"({{"query":{},"response":{{"currency_name":"Coins","offers_count":{},"offers":[)",
                                   json::WriteObject(echo), Clamp32(count));
    // The head ends inside the open offers array; the tail closes the array and the response
    // object, then adds error and closes the root.
    std::string body = FeedBody(head, JoinObjects(*offers, write), **generated, R"(]},"error":""})");
    AnswerFeed(ctx, response, kFeed, 200, std::move(body), "application/json", fmt::format("{} offers", count));
}

}  // namespace offers
