#pragma once
// Pictures fetched with the HTTP client and decoded on a small worker pool
// (PictureDecoder: PNG, JPEG, WebP). A body that is not such a picture, or
// one larger than the limits, is a failure value; nothing is drawn from it.
// The completion runs from Deliver(), which the frame loop calls between two
// frames after the HTTP client's poll (main() adds it as an engine poller).

#include <memory>
#include <unordered_map>

#include "platform/http/Http.h"
#include "platform/pictures/DecodePool.h"
#include "platform/pictures/PictureDecoder.h"
#include "platform/pictures/Pictures.h"

class HttpPictures final : public Pictures {
public:
    static constexpr int kMaxSide = PictureDecoder::kMaxSide;
    static constexpr std::size_t kMaxBytes = PictureDecoder::kMaxBytes;

    explicit HttpPictures(Http& http, std::size_t decodeThreads = 2);
    HttpPictures(const HttpPictures&) = delete;
    HttpPictures& operator=(const HttpPictures&) = delete;
    // Abandons every download and decode; joins the workers.
    ~HttpPictures() override;

    RequestId Download(const std::string& url, Completion done) override;
    void Cancel(RequestId id) override;
    // Runs the completions of the pictures decoded since the last call.
    void Deliver();
    // Downloads and decodes not completed yet.
    std::size_t Pending() const { return inFlight_.size(); }
    // Blocks until the workers have nothing left (tests and benchmarks).
    void WaitForDecodes() { pool_.WaitUntilIdle(); }

    // The decoding step alone (tests and benchmarks feed it bytes).
    static Result<std::shared_ptr<const Image>> Decode(std::string_view bytes) { return PictureDecoder::Decode(bytes); }

private:
    struct InFlight {
        Http::RequestId exchange = 0;  // while downloading
        DecodePool::JobId decode = 0;  // once the body has arrived
    };

    Http& http_;
    RequestId lastId_ = 0;
    std::unordered_map<RequestId, InFlight> inFlight_;
    DecodePool pool_;
};
