#pragma once
// The client's feed records (core/records/ProviderFeeds.h) as the client
// reads them, with the envelopes around them, for parsing the server's
// answers. The offer records derive from the client's own, so their member
// names and types are the client's; the members that are nested records of
// their own (ayeT tags, OfferToro verticals) or a map (OfferToro category)
// are left out here and shape-checked separately.

#include <string>
#include <vector>

#include "core/records/ProviderFeeds.h"
#include "platform/json/JsonRecord.h"

namespace offers_test {

struct AdgateOffer : AdGateMediaFeed::OfferAdgatemedia {};

struct AdgemOffer : AdGemFeed::OfferAdgem {};
struct AdgemData {
    std::vector<AdgemOffer> data;
};
struct AdgemRoot {
    std::string status;
    std::vector<AdgemData> data;
};

struct AyetOffer : AyetFeed::OfferAyet {};
struct AyetRoot {
    std::string status;
    std::int32_t num_offers = 0;
    std::vector<AyetOffer> offers;
};

struct ToroOffer : OfferToroFeed::OfferToro {};
struct ToroQuery {
    std::string pubid;
    std::int32_t appid = 0;
    std::string country, platform;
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

struct ZelvoraOffer : ZelvoraFeed::OfferZelvora {};
struct ZelvoraRoot {
    std::string code;
    std::vector<ZelvoraOffer> data;
};

struct PollfishSurvey : PollfishFeed::Survey {};
struct PollfishRoot {
    std::vector<PollfishSurvey> surveys;
    bool hasDemographics = false;
};

// The app's survey request, members in the order it writes them.
struct PollfishRequest {
    std::string api_key, device_id, request_uuid, ip, timestamp, encryption = "NONE";
    std::int32_t version = 7;
    std::int32_t os = 0;
    bool always_return_content = true;
    bool offerwall = true;
    std::string content_type = "json";
    std::string locale;
    bool debug = false;
};

}  // namespace offers_test

QM_JSON_RECORD(offers_test::AdgateOffer, id, anchor, requirements, icon, epc, payout, click_url)
QM_JSON_RECORD(offers_test::AdgemOffer, store_id, campaign_id, tracking_type, epc, icon, name, url, instructions,
               description, short_description, category_1, category_2, amount, render_sticker, offer_sticker_text_1,
               offer_sticker_color_1)
QM_JSON_RECORD(offers_test::AdgemData, data)
QM_JSON_RECORD(offers_test::AdgemRoot, status, data)
QM_JSON_RECORD(offers_test::AyetOffer, id, store_id, landing_page, icon, name, description, icon_large, video_url,
               platform, platforms, devices, category, conversion_type, conversion_time, conversion_instructions,
               conversion_instructions_short, conversion_instructions_long, countries, payout_usd, epc, daily_cap,
               tracking_link, created, start_date, end_date, offer_owner, score, require_reservation, priority)
QM_JSON_RECORD(offers_test::AyetRoot, status, num_offers, offers)
QM_JSON_RECORD(offers_test::ToroOffer, offer_id, offer_name, offer_desc, call_to_action, disclaimer, offer_url,
               offer_url_easy, payout, payout_type, amount, image_url, image_url_220x124, countries, platform, device,
               preview_url, package_id)
QM_JSON_RECORD(offers_test::ToroQuery, pubid, appid, country, platform)
QM_JSON_RECORD(offers_test::ToroResponse, currency_name, offers_count, offers)
QM_JSON_RECORD(offers_test::ToroRoot, query, response, error)
QM_JSON_RECORD(offers_test::ZelvoraOffer, id, anchor, requirements, icon, payout, click_url, handler_url, country)
QM_JSON_RECORD(offers_test::ZelvoraRoot, code, data)
QM_JSON_RECORD(offers_test::PollfishSurvey, survey_id, survey_cpa, survey_class, survey_ir, survey_loi, survey_lang,
               reward_name, reward_value, survey_link, remaining_completes)
QM_JSON_RECORD(offers_test::PollfishRoot, surveys, hasDemographics)
QM_JSON_RECORD(offers_test::PollfishRequest, api_key, device_id, request_uuid, ip, timestamp, encryption, version, os,
               always_return_content, offerwall, content_type, locale, debug)
