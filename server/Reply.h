#pragma once
// A backend answer: the JSON object {"code": WORD, "data": ...}. `data` is a
// text for most intents (a flat "key:value,..." text or a JSON document held
// as a string); a few intents answer with a JSON array or object in its
// place, which the client reads from the raw body.

#include <chrono>
#include <string>

struct Reply {
    std::string code;
    std::string data;
    bool dataIsJson = false;  // `data` is a JSON value written as it is, not a string
    int status = 200;
    // The whole body instead of {code, data}, for an answer that is a record
    // of its own with more members (a page that reads it from the raw body);
    // empty for none. `code` still names the outcome in the log.
    std::string record;
    // Sent only after this long: a refusal that should slow its client down
    // without holding a worker while it waits.
    std::chrono::milliseconds holdBack{0};

    static Reply Word(std::string code) { return Reply{std::move(code), {}, false, 200, {}, {}}; }
    static Reply Text(std::string code, std::string data) {
        return Reply{std::move(code), std::move(data), false, 200, {}, {}};
    }
    static Reply Json(std::string code, std::string json) {
        return Reply{std::move(code), std::move(json), true, 200, {}, {}};
    }
    // `record`, the JSON text of the whole answer, whose status word is `code`.
    static Reply Record(std::string code, std::string record) {
        return Reply{std::move(code), {}, true, 200, std::move(record), {}};
    }
};

// The body of the reply.
std::string ReplyBody(const Reply& reply);

// Common refusal words.
namespace Words {
inline constexpr const char* kInvalidAPIKey = "invalidAPIKey";
inline constexpr const char* kInvalidToken = "invalidToken";
inline constexpr const char* kInvalidRequest = "invalidRequest";
inline constexpr const char* kInsufficientFunds = "insufficientFunds";
inline constexpr const char* kServerError = "serverError";
}  // namespace Words
