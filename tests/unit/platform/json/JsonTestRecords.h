#pragma once
// Records covering every member kind, shared by the JSON reader and writer tests.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

namespace jsontest {

struct Payout {
    std::string currency;
    std::int32_t amount = 0;
    bool operator==(const Payout&) const = default;
};

struct Sample {
    std::string text = "default";
    std::int32_t count = -1;
    std::int64_t big = -1;
    bool flag = false;
    float ratio = 0.5f;
    double value = 0.25;
    Payout payout;
    std::vector<Payout> payouts;
    std::vector<std::string> tags;
    std::vector<std::int32_t> numbers;
    std::vector<bool> switches;
    std::string notDescribed = "kept";  // neither read nor written
    bool operator==(const Sample&) const = default;
};

struct Floating {
    float f = 0;
    double d = 0;
};

// Wire names that are not identifiers.
struct Wire {
    std::string clickUrl;
    std::int32_t n = 0;
    bool operator==(const Wire&) const = default;
};

// A record whose reader skips most members, which its writer still writes.
struct Kept {
    std::string title;
    std::string note;
    std::int32_t rank = -1;
    bool hot = false;
    std::vector<std::string> tags;
    Payout payout;
    std::vector<Payout> payouts;
    std::string link;  // under another wire name
    std::int32_t count = -1;
    bool operator==(const Kept&) const = default;
};

// A record that holds itself, so the document decides the depth.
struct Tree {
    std::string name;
    std::vector<Tree> children;
    bool operator==(const Tree&) const = default;
};

}  // namespace jsontest

QM_JSON_RECORD(jsontest::Payout, currency, amount)
QM_JSON_RECORD(jsontest::Sample, text, count, big, flag, ratio, value, payout, payouts, tags, numbers, switches)
QM_JSON_RECORD(jsontest::Floating, f, d)
QM_JSON_RECORD_NAMED(jsontest::Wire, (clickUrl, "click-url"), (n, "n"))
QM_JSON_RECORD(jsontest::Tree, name, children)
QM_JSON_RECORD_NAMED(jsontest::Kept, (title, "title"), (note, "note"), (rank, "rank"), (hot, "hot"), (tags, "tags"),
                     (payout, "payout"), (payouts, "payouts"), (link, "landing-page"), (count, "count"))
QM_JSON_WRITTEN_ONLY(jsontest::Kept, note, rank, hot, tags, payout, payouts, link)

namespace jsontest {

// Failed expectations show the record as JSON.
inline void PrintTo(const Sample& s, std::ostream* os) {
    *os << json::WriteObject(s) << " notDescribed=" << s.notDescribed;
}
inline void PrintTo(const Kept& k, std::ostream* os) {
    *os << json::WriteObject(k);
}
inline void PrintTo(const Tree& t, std::ostream* os) {
    *os << json::WriteObject(t);
}

// `n` levels of trees, each the only child of the one above.
inline std::string NestedTrees(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += R"({"name":"x","children":[)";
    for (int i = 0; i < n; ++i) text += "]}";
    return text;
}

}  // namespace jsontest
