#pragma once
// ayeT-Studios' offers, asked directly. Any answer is read as the provider's
// format; the list's time is stamped when an answer is read.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/AyetFeed.h"
#include "offers/OfferwallPage.h"

class AyetAPI final : public OfferwallPage<AyetAPI> {
    QM_COMPONENT(AyetAPI)

public:
    using Record = AyetFeed::OfferAyet;
    using OfferAyet = Record;

    static std::unique_ptr<Node> Template();

    static constexpr std::string_view kLogTag = "[AyeT]";
    static constexpr ListTime kListTime = ListTime::whenAnswered;
    static constexpr bool kEnvelope = false;
    static std::vector<Record>& List(Controller& c) { return c.ayetOfferList; }
    static std::int32_t& Time(Controller& c) { return c.updatedAyetOfferTime; }
    static FeedRequest Request(const Controller& c, const Platform& platform, const StringValidator& SV);
    static Result<std::vector<Record>> Read(std::string_view answer);
    static std::string_view Picture(const Record& o) { return o.icon; }
    static bool Sort(std::vector<Record>& list, SortMode mode, std::int32_t coinBuyValue);
};
