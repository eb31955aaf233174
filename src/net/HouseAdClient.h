#pragma once
// The house ad network's server as its SDK reaches it: signed intents to the
// local backend on behalf of the signed-in user, whom a function names (the
// application wires it to its state). A refusal is a failure holding the
// backend's status word.

#include <functional>
#include <string>
#include <vector>

#include "net/StringValidator.h"
#include "platform/ads/HouseAdServer.h"
#include "platform/http/Http.h"

class HouseAdClient final : public HouseAdServer {
public:
    struct User {
        std::string userId;
        std::string token;
    };
    HouseAdClient(Http& http, StringValidator validator, std::string endpointUrl, std::function<User()> user);
    ~HouseAdClient() override;

    std::string UserKey() const override;
    void QueryVideo(Done<Video> done) override;
    void StartView(Done<Session> done) override;
    void CompleteView(const std::string& sessionId, Done<Credit> done) override;

private:
    // Sends the list and hands `answer` the backend's {code, data}, or a failure.
    void Exchange(const std::vector<std::string>& arguments,
                  std::function<void(Result<std::pair<std::string, std::string>>)> answer);

    Http& http_;
    StringValidator validator_;
    std::string endpointUrl_;
    std::function<User()> user_;
    std::vector<Http::RequestId> inFlight_;
};
