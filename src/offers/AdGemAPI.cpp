/*
 * Supplies the page texts, request, answer reading and sort keys of an offer list whose answer
 * nests the offers two levels deep.
 */
#include "offers/AdGemAPI.h"

#include <optional>

#include "offers/SortKeys.h"
#include "platform/json/JsonRecord.h"

std::unique_ptr<Node> AdGemAPI::Template() {
    return MakeTemplate({.rootName = "AdGemAPI",
                         .listTitle = "AdGem Offers",
                         .sortLabels = {"Big Payout", "Easy", "Relevant"},
                         .noOffers = "No offers here right now. Please check again in a few minutes."});
}

FeedRequest AdGemAPI::Request(const Controller& c, const Platform& platform, const StringValidator&) {
    return FeedRequest::AdGem(platform.settings, Who(c));
}

Result<std::vector<AdGemAPI::Record>> AdGemAPI::Read(std::string_view answer) {
    auto root = json::ReadObject<AdGemFeed::Root>(answer);
    if (!root) return Failure(std::move(root.error()));
    // Must come before front(), which is undefined on an empty list. An outer entry that holds no
    // offers is still a success with an empty list.
    if (root->data.empty()) return Fail("the answer has no offer list (its outer data is empty)");
    // Only the first outer entry is used; `root` is local, so its offers can be moved out.
    return std::move(root->data.front().data);
}

bool AdGemAPI::Sort(std::vector<Record>& list, SortMode mode, std::int32_t coinBuyValue) {
    // Unlike `epc`, this key leaves `coinBuyValue` out.
    const auto payout = [](const Record& o) { return SortKeys::Int32(o.amount); };
    const auto epc = [coinBuyValue](const Record& o) { return SortKeys::SingleTimes(o.epc, coinBuyValue); };
    SortBy(list, mode, payout, epc);
    return true;
}
