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
    std::string body;
    if (!reply.dataIsJson) {
        body = json::WriteObject(replywire::Envelope{reply.code, reply.data});
    } else {
        // {"code":"..."} with the JSON value spliced in before the closing brace.
        body = json::WriteObject(replywire::CodeOnly{reply.code});
        body.pop_back();
        body += ",\"data\":";
        body += reply.data.empty() ? "null" : reply.data;
        body += '}';
    }
    // The members of a non-empty object, written by our own writer, go in
    // before the closing brace.
    if (reply.moreMembers.size() > 2 && reply.moreMembers.front() == '{' && reply.moreMembers.back() == '}') {
        body.pop_back();
        body += ',';
        body.append(reply.moreMembers, 1, reply.moreMembers.size() - 1);
    }
    return body;
}
