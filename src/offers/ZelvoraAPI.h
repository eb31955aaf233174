#pragma once
// The maker's own offer feed, an unsigned GET through the backend. Any
// answer is read as the feed's format; the list's time is stamped when the
// request goes out. The feed has no earnings per click of its own, so
// "epc_desc" orders by the payout, as "payout_desc" does.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/ZelvoraFeed.h"
#include "offers/OfferwallPage.h"

class ZelvoraAPI final : public OfferwallPage<ZelvoraAPI> {
    QM_COMPONENT(ZelvoraAPI)

public:
    using Record = ZelvoraFeed::OfferZelvora;
    using OfferZelvora = Record;

    static std::unique_ptr<Node> Template();

    static constexpr std::string_view kLogTag = "[ZELVORA]";
    static constexpr ListTime kListTime = ListTime::whenSent;
    static constexpr bool kEnvelope = false;
    static std::vector<Record>& List(Controller& c) { return c.zelvoraOfferList; }
    static std::int32_t& Time(Controller& c) { return c.updatedZelvoraOfferTime; }
    static FeedRequest Request(const Controller& c, const Platform& platform, const StringValidator& SV);
    static Result<std::vector<Record>> Read(std::string_view answer);
    static std::string_view Picture(const Record& o) { return o.icon; }
    static bool Sort(std::vector<Record>& list, SortMode mode, std::int32_t coinBuyValue);
};
