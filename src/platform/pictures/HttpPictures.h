#pragma once
// Pictures fetched with the HTTP client and decoded in memory (PNG, GIF's
// first frame, BMP). A body that is not such a picture, or one larger than
// the limits below, is a failure value; nothing is drawn from it.

#include <unordered_map>

#include "platform/http/Http.h"
#include "platform/log/Log.h"
#include "platform/pictures/Pictures.h"

class HttpPictures final : public Pictures {
public:
    static constexpr int kMaxSide = 4096;                       // pixels
    static constexpr std::size_t kMaxBytes = 8u * 1024 * 1024;  // encoded

    explicit HttpPictures(Http& http) : http_(http) {}

    RequestId Download(const std::string& url, Completion done) override;
    void Cancel(RequestId id) override;

    // The decoding step alone (tests and benchmarks feed it bytes).
    static Result<std::shared_ptr<const Image>> Decode(std::string_view bytes);

private:
    Http& http_;
    RequestId lastId_ = 0;
    std::unordered_map<RequestId, Http::RequestId> inFlight_;
};
