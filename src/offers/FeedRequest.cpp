/*
 * Builds the list request of each offer provider as plain data: a method, an address and an
 * ordered list of "key=value" texts. Nothing is sent here. Two requests go through the backend and
 * take their method and arguments from the Intents catalogue; the other four address the provider
 * directly, with values from settings.providers and the user's Who.
 */
#include "offers/FeedRequest.h"

#include <string>

#include "core/records/PollfishFeed.h"
#include "net/Intents.h"
#include "platform/json/JsonRecord.h"
#include "platform/settings/Settings.h"

namespace {

// Joins the two texts as they are, so ("appid", "7") gives "appid=7". Escaping here as well would
// encode the value twice.
std::string Arg(std::string_view key, std::string_view value) {
    std::string a(key);
    a += '=';
    a += value;
    return a;
}

// The id selects only the method, since the endpoint comes from the settings alone. The id and the
// arguments must therefore name the same intent.
FeedRequest FromCatalogue(const Settings& settings, Intents::Id id, std::vector<std::string> args) {
    return FeedRequest{Intents::SpecOf(id).method, Intents::EndpointUrl(settings), std::move(args)};
}

}  // namespace

FeedRequest FeedRequest::AdGateMedia(const Settings& settings, const StringValidator& SV,
                                     std::string_view countryCode) {
    return FromCatalogue(settings, Intents::Id::GetAdgatemediaOffers, Intents::GetAdgatemediaOffers(SV, countryCode));
}

FeedRequest FeedRequest::Zelvora(const Settings& settings) {
    return FromCatalogue(settings, Intents::Id::GetZelvoraOffers, Intents::GetZelvoraOffers());
}

FeedRequest FeedRequest::AdGem(const Settings& settings, const Who& who) {
    const auto& p = settings.providers;
    // The user's own id goes out as playerid, and gaid carries the advertising id.
    return FeedRequest{HttpMethod::Get,
                       p.adgem_base_url + "/v1/wall/json",
                       {Arg("playerid", who.userId), Arg("appid", p.adgem_app_id), Arg("gaid", who.googleAdvertisingId),
                        Arg("ip", who.IP), "platform=android"}};
}

FeedRequest FeedRequest::Ayet(const Settings& settings, const Who& who) {
    const auto& p = settings.providers;
    return FeedRequest{HttpMethod::Get,
                       p.ayet_base_url + "/offers/live/get/" + p.ayet_placement_id,
                       {Arg("apiKey", p.ayet_api_key), Arg("ip", who.IP), "platform=android", Arg("ip", who.IP),
                        Arg("gaid", who.userId)}};
}

FeedRequest FeedRequest::OfferToro(const Settings& settings, const Who& who) {
    const auto& p = settings.providers;
    return FeedRequest{
        HttpMethod::Get,
        p.offertoro_base_url + "/api/",
        {Arg("pubid", p.offertoro_pub_id), Arg("appid", p.offertoro_app_id), Arg("secretkey", p.offertoro_secret_key),
         Arg("country", who.countryCode), "platform=mobile", "device=android", "format=json"}};
}

FeedRequest FeedRequest::Pollfish(const Settings& settings, const Who& who, std::int32_t unixTime) {
    const auto& p = settings.providers;
    PollfishFeed::Request request;
    request.api_key = p.pollfish_api_key;
    // pollfish_test_device_id stands in for the advertising id only inside a
    // development editor, and this build never runs in one: it always sends
    // the device's own id.
    request.device_id = std::string(who.googleAdvertisingId);
    // The user's id serves as the request's uuid, so it stays the same from one request to the
    // next; the timestamp is what changes.
    request.request_uuid = std::string(who.userId);
    request.ip = std::string(who.IP);
    request.timestamp = std::to_string(unixTime);
    request.locale = std::string(who.countryCode);
    return FeedRequest{HttpMethod::Get,
                       p.pollfish_base_url + "/v2/device/register/true",
                       {Arg("json", json::WriteObject(request)), "dontencrypt=true"}};
}
