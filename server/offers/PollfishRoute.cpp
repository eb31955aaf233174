#include <fmt/format.h>

#include "core/records/PollfishFeed.h"
#include "net/QueryText.h"
#include "platform/json/JsonRecord.h"
#include "server/offers/FeedQuery.h"
#include "server/offers/FeedRoutes.h"
#include "server/offers/OfferCatalogue.h"
#include "server/offers/OfferSchema.h"

namespace offers {
namespace {

constexpr std::string_view kFeed = "Pollfish";
// The reward the survey wall names, per US cent of payout.
constexpr std::int64_t kRewardPerCent = 10;

PollfishFeed::Survey ToWire(const CatalogueOffer& o, const std::string& requestUuid) {
    PollfishFeed::Survey survey;
    survey.survey_id = IdValue(o.offerId);
    survey.survey_cpa = Clamp32(o.payoutCents);
    survey.survey_class = o.kind;
    survey.survey_ir = Clamp32(o.incidence);
    survey.survey_loi = Clamp32(o.minutes);
    survey.survey_lang = o.category;
    survey.reward_name = "Coins";
    survey.reward_value = Clamp32(o.payoutCents * kRewardPerCent);
    survey.survey_link = ReplaceAll(o.clickUrl, "{request_uuid}", QueryText::PercentEncode(requestUuid));
    survey.remaining_completes = Clamp32(o.cap);
    return survey;
}

}  // namespace

void ServePollfish(ServerContext& ctx, const RouteRequest& request, RouteResponse& response) {
    auto query = FeedQuery::Read(request.target);
    if (!query) return AnswerFeed(ctx, response, kFeed, 400, "Bad request", "text/plain", "malformed query");
    auto record = query->Value("json");
    if (!record) return AnswerFeed(ctx, response, kFeed, 400, "Bad request", "text/plain", "no request record");
    auto parsed = json::ReadObject<PollfishFeed::Request>(*record);
    if (!parsed) return AnswerFeed(ctx, response, kFeed, 400, "Bad request", "text/plain", "unreadable request record");
    if (!SameCredential(parsed->api_key, ctx.settings.providers.pollfish_api_key))
        return AnswerFeed(ctx, response, kFeed, 401, "Invalid api_key", "text/plain", "wrong api key");
    std::string country = IsCountryCode(parsed->locale) ? parsed->locale : std::string();

    auto db = ctx.pool.Acquire();
    auto offers = OffersOf(*db, kPollfish, country);
    if (!offers) return AnswerFeed(ctx, response, kFeed, 500, "Internal error", "text/plain", offers.error().message);
    // No survey for this device: an empty answer, which the wall tells apart.
    if (offers->empty()) return AnswerFeed(ctx, response, kFeed, 204, "", "text/plain", "no surveys");
    PollfishFeed::Root root;
    for (const CatalogueOffer& offer : *offers) root.surveys.push_back(ToWire(offer, parsed->request_uuid));
    AnswerFeed(ctx, response, kFeed, 200, json::WriteObject(root), "application/json",
               fmt::format("{} surveys", root.surveys.size()));
}

}  // namespace offers
