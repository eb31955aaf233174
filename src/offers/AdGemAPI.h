#pragma once
// AdGem's offer wall, asked directly. Any answer is read as AdGem's format;
// the list's time is stamped when the request goes out.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/AdGemFeed.h"
#include "offers/OfferwallPage.h"

class AdGemAPI final : public OfferwallPage<AdGemAPI> {
    QM_COMPONENT(AdGemAPI)

public:
    using Record = AdGemFeed::OfferAdgem;
    using OfferAdgem = Record;

    static std::unique_ptr<Node> Template();

    static constexpr std::string_view kLogTag = "[AdGem]";
    static constexpr ListTime kListTime = ListTime::whenSent;
    static constexpr bool kEnvelope = false;
    static std::vector<Record>& List(Controller& c) { return c.adgemOfferList; }
    static std::int32_t& Time(Controller& c) { return c.updatedAdgemOfferTime; }
    static FeedRequest Request(const Controller& c, const Platform& platform, const StringValidator& SV);
    static Result<std::vector<Record>> Read(std::string_view answer);
    static std::string_view Picture(const Record& o) { return o.icon; }
    static bool Sort(std::vector<Record>& list, SortMode mode, std::int32_t coinBuyValue);
};
