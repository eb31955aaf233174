/*
 * Writes a reply's body in one of three forms: a whole record, two JSON strings, or a code with
 * raw JSON data.
 */
#include "server/Reply.h"

#include "platform/json/JsonRecord.h"

namespace replywire {
struct Envelope {
    std::string code;
    std::string data;
};
struct CodeOnly {
    std::string code;
};
}  // namespace replywire

QM_JSON_RECORD(replywire::Envelope, code, data)
QM_JSON_RECORD(replywire::CodeOnly, code)

std::string ReplyBody(const Reply& reply) {
    // A record wins over code and data, which are then ignored.
    if (!reply.record.empty()) return reply.record;
    if (!reply.dataIsJson) return json::WriteObject(replywire::Envelope{reply.code, reply.data});
    // {"code":"..."} with the JSON value spliced in before the closing brace.
    std::string body = json::WriteObject(replywire::CodeOnly{reply.code});
    // {"code":"ok"} loses its brace and with data [1] becomes {"code":"ok","data":[1]}. The data
    // is not checked, so it must already be valid JSON.
    body.pop_back();
    body += ",\"data\":";
    body += reply.data.empty() ? "null" : reply.data;
    body += '}';
    return body;
}
