// Bytes as JSON for a few records: reading must fail cleanly or accept valid
// JSON only, giving records whose compact form is well-formed and reads back
// to the same form. A read that skips written-only members accepts whatever a
// read of every member accepts, with the same other members. The bytes
// as a text member must also write as well-formed JSON, whatever they hold.

#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/JsonRecord.h"

namespace fuzzjson {

struct Payout {
    std::string currency;
    std::int32_t amount = 0;
    double rate = 0;
};

struct Offer {
    std::string id;
    std::int64_t big = 0;
    bool flag = false;
    float ratio = 0;
    Payout payout;
    std::vector<Payout> payouts;
    std::vector<std::string> tags;
    std::vector<std::int32_t> numbers;
    std::vector<bool> switches;
    std::vector<Offer> children;
};

struct Feed {
    std::string status;
    std::vector<Offer> offers;
};

// `flag`, `payout` and `tags` are written-only.
struct KeptOffer {
    std::string id;
    bool flag = false;
    Payout payout;
    std::vector<std::string> tags;
    std::int64_t big = 0;
    std::vector<KeptOffer> children;
};

}  // namespace fuzzjson

QM_JSON_RECORD(fuzzjson::Payout, currency, amount, rate)
QM_JSON_RECORD(fuzzjson::Offer, id, big, flag, ratio, payout, payouts, tags, numbers, switches, children)
QM_JSON_RECORD_NAMED(fuzzjson::Feed, (status, "status"), (offers, "offer-list"))
QM_JSON_RECORD(fuzzjson::KeptOffer, id, flag, payout, tags, big, children)
QM_JSON_WRITTEN_ONLY(fuzzjson::KeptOffer, flag, payout, tags)

namespace {

// What a read that skips the written-only members keeps of a record.
void Unkeep(fuzzjson::KeptOffer& offer) {
    offer.flag = false;
    offer.payout = {};
    offer.tags.clear();
    for (fuzzjson::KeptOffer& child : offer.children) Unkeep(child);
}

template <class Read, class Write>
void RoundTrip(std::string_view text, Read read, Write write) {
    auto first = read(text);
    if (!first) return;
    if (!json::IsValid(text)) __builtin_trap();  // the reader accepts valid JSON only
    std::string written = write(*first);
    if (!json::IsValid(written)) __builtin_trap();
    auto second = read(written);
    if (!second || write(*second) != written) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    RoundTrip(
        text, [](std::string_view t) { return json::ReadObject<fuzzjson::Feed>(t); },
        [](const fuzzjson::Feed& f) { return json::WriteObject(f); });
    RoundTrip(
        text, [](std::string_view t) { return json::ReadObject<fuzzjson::Offer>(t); },
        [](const fuzzjson::Offer& o) { return json::WriteObject(o); });
    RoundTrip(
        text, [](std::string_view t) { return json::ReadArray<fuzzjson::Payout>(t); },
        [](const std::vector<fuzzjson::Payout>& p) { return json::WriteArray(p); });
    // The in-place path of a std::string with room for the padding.
    std::string owned(text);
    owned.reserve(owned.size() + 64);
    auto inPlace = json::ReadArray<fuzzjson::Offer>(owned);
    auto copied = json::ReadArray<fuzzjson::Offer>(text);
    if (inPlace.has_value() != copied.has_value()) __builtin_trap();
    if (inPlace && json::WriteArray(*inPlace) != json::WriteArray(*copied)) __builtin_trap();

    auto all = json::ReadObject<fuzzjson::KeptOffer>(text, json::Members::All);
    auto part = json::ReadObject<fuzzjson::KeptOffer>(text);
    if (part && !json::IsValid(text)) __builtin_trap();
    if (all) {
        if (!part) __builtin_trap();
        Unkeep(*all);
        if (json::WriteObject(*all) != json::WriteObject(*part)) __builtin_trap();
    }

    // Any bytes in a text: well-formed output that reads back, unchanged when
    // they were UTF-8.
    fuzzjson::Payout raw{std::string(text), 1, 0.5};
    std::string written = json::WriteObject(raw);
    if (!json::IsValid(written)) __builtin_trap();
    auto back = json::ReadObject<fuzzjson::Payout>(written);
    if (!back) __builtin_trap();
    if (simdjson::validate_utf8(text.data(), text.size()) && back->currency != raw.currency) __builtin_trap();
    return 0;
}
