#pragma once
// OfferToro's offers, asked directly. Any answer is read as OfferToro's
// format; the list's time is stamped when the request goes out. The feed
// has no earnings-per-click key: "epc_desc" only returns to the first page.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/OfferToroFeed.h"
#include "offers/OfferwallPage.h"

class OfferToroAPI final : public OfferwallPage<OfferToroAPI> {
    QM_COMPONENT(OfferToroAPI)

public:
    using Record = OfferToroFeed::OfferToro;
    using OfferToro = Record;

    static std::unique_ptr<Node> Template();

    static constexpr std::string_view kLogTag = "[OfferToro]";
    static constexpr ListTime kListTime = ListTime::whenSent;
    static constexpr bool kEnvelope = false;
    static std::vector<Record>& List(Controller& c) { return c.toroOfferList; }
    static std::int32_t& Time(Controller& c) { return c.updatedToroOfferTime; }
    static FeedRequest Request(const Controller& c, const Platform& platform, const StringValidator& SV);
    static Result<std::vector<Record>> Read(std::string_view answer);
    static std::string_view Picture(const Record& o) { return o.image_url; }
    static bool Sort(std::vector<Record>& list, SortMode mode, std::int32_t coinBuyValue);
};
