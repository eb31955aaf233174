/*
 * Turns each house ad operation into a signed intent, posts it and translates the reply into a
 * typed result. The public calls take the current user, build the arguments through Intents and
 * pass them to Exchange(), which reduces the HTTP response to a status word and a data text. Each
 * caller then checks the word and decodes its values from the data. StartView() yields the session
 * id that CompleteView() has to be given.
 */
#include "net/HouseAdClient.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "net/Intents.h"
#include "net/NETREK.h"
#include "net/QueryText.h"
#include "platform/json/JsonRecord.h"

namespace {

// Accepts text only if the number fills it completely: "30" gives 30, while "30s", an empty text
// or a number too large for int gives 0.
int WholeNumber(const std::string& text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

HouseAdClient::HouseAdClient(Http& http, StringValidator validator, std::string endpointUrl, std::function<User()> user)
    : http_(http), validator_(std::move(validator)), endpointUrl_(std::move(endpointUrl)), user_(std::move(user)) {}

HouseAdClient::~HouseAdClient() {
    // The callbacks hold a plain pointer to this client, so requests still running are cancelled
    // before it goes away.
    for (Http::RequestId id : inFlight_) http_.Cancel(id);
}

std::string HouseAdClient::UserKey() const {
    const User user = user_();
    // Without a token nobody counts as signed in, and the key is empty even if a user id is still
    // set.
    return user.token.empty() ? std::string() : user.userId;
}

void HouseAdClient::Exchange(const std::vector<std::string>& arguments,
                             std::function<void(Result<std::pair<std::string, std::string>>)> answer) {
    const std::string url = endpointUrl_ + "?" + QueryText::Encode(arguments);
    // The id is known only when Start() returns, but the callback needs it to remove its entry.
    // The shared cell lets the callback read the value stored afterwards.
    auto id = std::make_shared<Http::RequestId>(0);
    *id =
        http_.Start(HttpRequest{HttpMethod::Post, url}, [this, id, answer = std::move(answer)](HttpResponse response) {
            // Removed before the answer is passed on, so the destructor no longer tries to cancel
            // a finished request.
            std::erase(inFlight_, *id);
            if (response.networkFailure) return answer(Fail(response.error));
            auto record = json::ReadObject<NETREK::Response>(response.body);
            if (!record) return answer(Fail("the answer is not a response record"));
            answer(std::pair{std::move(record->code), std::move(record->data)});
        });
    inFlight_.push_back(*id);
}

void HouseAdClient::QueryVideo(Done<Video> done) {
    const User user = user_();
    Exchange(Intents::GetRewardedVideo(validator_, user.userId, user.token),
             [this, done = std::move(done)](auto answer) {
                 if (!answer) return done(Failure(answer.error()));
                 Video video;
                 video.available = answer->first == "videoAvailable";
                 video.seconds = WholeNumber(validator_.DecodeVar(answer->second, "seconds"));
                 // "noVideoAvailable" is a normal answer and arrives as a Video with available
                 // false. Other unexpected words become failures.
                 if (!video.available && answer->first != "noVideoAvailable") return done(Fail(answer->first));
                 done(video);
             });
}

void HouseAdClient::StartView(Done<Session> done) {
    const User user = user_();
    Exchange(Intents::StartRewardedVideo(validator_, user.userId, user.token),
             [this, done = std::move(done)](auto answer) {
                 if (!answer) return done(Failure(answer.error()));
                 if (answer->first != "videoStarted") return done(Fail(answer->first));
                 Session session;
                 session.id = validator_.DecodeVar(answer->second, "session");
                 session.seconds = WholeNumber(validator_.DecodeVar(answer->second, "seconds"));
                 done(session);
             });
}

void HouseAdClient::CompleteView(const std::string& sessionId, Done<Credit> done) {
    const User user = user_();
    Exchange(Intents::CompleteRewardedVideo(validator_, user.userId, sessionId, user.token),
             [this, done = std::move(done)](auto answer) {
                 if (!answer) return done(Failure(answer.error()));
                 if (answer->first != "videoRewarded") return done(Fail(answer->first));
                 Credit credit;
                 credit.coins = WholeNumber(validator_.DecodeVar(answer->second, "coins"));
                 credit.rewardName = "Coins";
                 done(credit);
             });
}
