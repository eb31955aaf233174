/*
 * Supplies what is particular to this offer list: its page texts, its signed request, the reading
 * of the answer and the two sort keys.
 */
#include "offers/AdGateMediaAPI.h"

#include <optional>

#include "offers/SortKeys.h"
#include "platform/json/JsonRecord.h"

std::unique_ptr<Node> AdGateMediaAPI::Template() {
    return MakeTemplate({.rootName = "AdGateMediaAPI",
                         .listTitle = "AdGate Media Offers",
                         .sortLabels = {"Big Payout", "Easy", "Relevant"},
                         .noOffers = "No offers here right now. Please check again in a few minutes."});
}

FeedRequest AdGateMediaAPI::Request(const Controller& c, const Platform& platform, const StringValidator& SV) {
    return FeedRequest::AdGateMedia(platform.settings, SV, c.countryCode);
}

// The answer is itself the array, with no outer object to unwrap, and a parse failure goes back to
// the caller as it is.
Result<std::vector<AdGateMediaAPI::Record>> AdGateMediaAPI::Read(std::string_view answer) {
    return json::ReadArray<Record>(answer);
}

bool AdGateMediaAPI::Sort(std::vector<Record>& list, SortMode mode, std::int32_t coinBuyValue) {
    // Both keys take `coinBuyValue` into account, and SortBy picks between them by `mode`.
    const auto payout = [coinBuyValue](const Record& o) { return SortKeys::SingleTimes(o.payout, coinBuyValue); };
    const auto epc = [coinBuyValue](const Record& o) { return SortKeys::SingleTimes(o.epc, coinBuyValue); };
    SortBy(list, mode, payout, epc);
    return true;
}
