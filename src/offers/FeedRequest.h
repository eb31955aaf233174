#pragma once
// The one request each provider page sends for its list: where it goes, how,
// and its arguments in the order the provider expects them. The request
// runner percent-encodes every key and value on the wire, so the values here
// are plain texts (the survey request's JSON text included).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/Http.h"

class StringValidator;
struct Settings;

struct FeedRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<std::string> args;

    // What a provider request is made of, from the application state.
    struct Who {
        std::string_view userId;
        std::string_view googleAdvertisingId;
        std::string_view IP;
        std::string_view countryCode;
    };

    // Through the backend: a signed POST.
    static FeedRequest AdGateMedia(const Settings& settings, const StringValidator& SV, std::string_view countryCode);
    // Through the backend: an unsigned GET of the intent alone.
    static FeedRequest Zelvora(const Settings& settings);
    static FeedRequest AdGem(const Settings& settings, const Who& who);
    // Sends "ip=" twice and the user id as "gaid=", as the provider's
    // integration was set up.
    static FeedRequest Ayet(const Settings& settings, const Who& who);
    static FeedRequest OfferToro(const Settings& settings, const Who& who);
    // One argument "json=" holding the whole request record, then
    // "dontencrypt=true".
    static FeedRequest Pollfish(const Settings& settings, const Who& who, std::int32_t unixTime);
};
