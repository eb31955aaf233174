#include <fmt/format.h>

#include "core/records/PollfishFeed.h"
#include "net/QueryText.h"
#include "platform/json/JsonRecord.h"
#include "server/offers/FeedQuery.h"
#include "server/offers/FeedRoutes.h"
#include "server/offers/GeneratedFeed.h"
#include "server/offers/OfferCatalogue.h"
#include "server/offers/OfferSchema.h"

namespace offers {
namespace {

constexpr std::string_view kFeed = "Pollfish";
// The reward the survey wall names, per US cent of payout.
constexpr std::int64_t kRewardPerCent = 10;
// Where the request's id goes in a survey's address.
constexpr std::string_view kRequestPlaceholder = "{request_uuid}";

// `requestUuid`: as it goes into an address (percent-encoded).
PollfishFeed::Survey ToWire(const CatalogueOffer& o, std::string_view requestUuid) {
    PollfishFeed::Survey survey;
    survey.survey_id = IdValue(o.offerId);
    survey.survey_cpa = Clamp32(o.payoutCents);
    survey.survey_class = o.kind;
    survey.survey_ir = Clamp32(o.incidence);
    survey.survey_loi = Clamp32(o.minutes);
    survey.survey_lang = o.category;
    survey.reward_name = "Coins";
    survey.reward_value = Clamp32(o.payoutCents * kRewardPerCent);
    survey.survey_link = ReplaceAll(o.clickUrl, kRequestPlaceholder, requestUuid);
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
    // The generated surveys are kept with the placeholder, which each request fills in.
    auto generated = GeneratedFeed(ctx, *db, kPollfish, country, [](const CatalogueOffer& offer, std::size_t) {
        return json::WriteObject(ToWire(offer, kRequestPlaceholder));
    });
    if (!generated)
        return AnswerFeed(ctx, response, kFeed, 500, "Internal error", "text/plain", generated.error().message);
    std::size_t count = offers->size() + (*generated)->offers;
    // No survey for this device: an empty answer, which the wall tells apart.
    if (count == 0) return AnswerFeed(ctx, response, kFeed, 204, "", "text/plain", "no surveys");
    std::string requestId = QueryText::PercentEncode(parsed->request_uuid);
    OfferWriter write = [&requestId](const CatalogueOffer& offer, std::size_t) {
        return json::WriteObject(ToWire(offer, requestId));
    };
    // Written as the root record's members are: surveys, hasDemographics.
    std::string body = FeedBody(R"({"surveys":[)", JoinObjects(*offers, write), **generated,
                                R"(],"hasDemographics":false})", kRequestPlaceholder, requestId);
    AnswerFeed(ctx, response, kFeed, 200, std::move(body), "application/json", fmt::format("{} surveys", count));
}

}  // namespace offers
