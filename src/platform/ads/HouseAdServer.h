#pragma once
// What the house ad network's SDK asks of the network's server: whether it
// has a video for the user, and a view session that the server opens when the
// video starts and credits when it is completed. The exchanges are signed
// requests to the local backend; the desktop wires an implementation that
// knows the signed user (net/HouseAdClient.h), so the SDK itself never sees
// a session token.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Error.h"

class HouseAdServer {
public:
    struct Video {
        bool available = false;
        int seconds = 0;  // the shortest view the server credits
    };
    struct Session {
        std::string id;
        int seconds = 0;
    };
    struct Credit {
        std::int32_t coins = 0;
        std::string rewardName;
    };
    // A refusal of the server is a failure whose message is its status word.
    template <class T>
    using Done = std::function<void(Result<T>)>;

    virtual ~HouseAdServer() = default;
    // Changes whenever another user signs in or out; empty while nobody is.
    virtual std::string UserKey() const = 0;
    virtual void QueryVideo(Done<Video> done) = 0;
    virtual void StartView(Done<Session> done) = 0;
    virtual void CompleteView(const std::string& sessionId, Done<Credit> done) = 0;
};
