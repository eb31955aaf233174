/*
 * Takes a picture request through two stages, an HTTP exchange and then a decode job, under one id
 * in inFlight_. The entry holds the handle of the current stage, which is what Cancel needs to
 * stop it. It is erased before the completion runs, so by then the id counts as finished.
 */
#include "platform/pictures/HttpPictures.h"

#include <fmt/format.h>

HttpPictures::HttpPictures(Http& http, std::size_t decodeThreads)
    : http_(http), pool_(&PictureDecoder::Decode, decodeThreads) {}

HttpPictures::~HttpPictures() {
    // Decodes need no cancelling here: pool_ is the last member, so it is destroyed first and
    // joins its workers without running completions.
    for (auto& [id, flight] : inFlight_)
        if (flight.exchange) http_.Cancel(flight.exchange);
}

Pictures::RequestId HttpPictures::Download(const std::string& url, Completion done) {
    const RequestId id = ++lastId_;
    auto shared = std::make_shared<Completion>(std::move(done));
    const Http::RequestId exchange =
        http_.Start(HttpRequest{HttpMethod::Get, url}, [this, id, shared](HttpResponse response) {
            auto it = inFlight_.find(id);
            if (it == inFlight_.end()) return;
            if (response.networkFailure || response.status < 200 || response.status > 299) {
                inFlight_.erase(it);
                if (response.networkFailure) return (*shared)(Fail("picture download failed: " + response.error));
                return (*shared)(Fail(fmt::format("picture download failed: HTTP {}", response.status)));
            }
            // Zero marks the exchange as over, so a later Cancel goes to the pool alone.
            it->second.exchange = 0;
            it->second.decode = pool_.Submit(std::move(response.body), [this, id, shared](DecodePool::Decoded r) {
                inFlight_.erase(id);
                (*shared)(std::move(r));
            });
        });
    inFlight_[id].exchange = exchange;
    return id;
}

void HttpPictures::Cancel(RequestId id) {
    auto it = inFlight_.find(id);
    if (it == inFlight_.end()) return;
    if (it->second.exchange) http_.Cancel(it->second.exchange);
    if (it->second.decode) pool_.Cancel(it->second.decode);
    inFlight_.erase(it);
}

void HttpPictures::Deliver() {
    pool_.Deliver();
}
