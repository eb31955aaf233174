#pragma once
// AdGate Media's offers, relayed by the backend: a signed POST, accepted by
// the answer's status word ("invalidAPIKey" and any other word show a
// message). The list's time is stamped when the offers arrive.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/AdGateMediaFeed.h"
#include "offers/OfferwallPage.h"

class AdGateMediaAPI final : public OfferwallPage<AdGateMediaAPI> {
    QM_COMPONENT(AdGateMediaAPI)

public:
    using Record = AdGateMediaFeed::OfferAdgatemedia;
    using OfferAdgatemedia = Record;

    static std::unique_ptr<Node> Template();

    static constexpr std::string_view kLogTag = "[AdGateMedia]";
    static constexpr ListTime kListTime = ListTime::whenAnswered;
    static constexpr bool kEnvelope = true;
    static std::vector<Record>& List(Controller& c) { return c.adgatemediaOfferList; }
    static std::int32_t& Time(Controller& c) { return c.updatedAdgatemediaOfferTime; }
    static FeedRequest Request(const Controller& c, const Platform& platform, const StringValidator& SV);
    static Result<std::vector<Record>> Read(std::string_view answer);
    static std::string_view Picture(const Record& o) { return o.icon; }
    static bool Sort(std::vector<Record>& list, SortMode mode, std::int32_t coinBuyValue);
};
