/*
 * Supplies the feed's own steps to OfferwallPage, which calls them as static functions: Request
 * needs nothing but the platform's settings, Read turns the answer into records, and Sort reorders
 * the list in place.
 */
#include "offers/ZelvoraAPI.h"

#include <optional>

#include "offers/SortKeys.h"
#include "platform/json/JsonRecord.h"

std::unique_ptr<Node> ZelvoraAPI::Template() {
    return MakeTemplate({.rootName = "ZelvoraAPI",
                         .listTitle = "Zelvora Offers",
                         .sortLabels = {"Big Payout", "Easy", "Relevant"},
                         .noOffers = "No offers here right now. Please check again in a few minutes."});
}

FeedRequest ZelvoraAPI::Request(const Controller&, const Platform& platform, const StringValidator&) {
    return FeedRequest::Zelvora(platform.settings);
}

Result<std::vector<ZelvoraAPI::Record>> ZelvoraAPI::Read(std::string_view answer) {
    auto root = json::ReadObject<ZelvoraFeed::Root>(answer);
    if (!root) return Failure(std::move(root.error()));
    // The explicit move is needed because data is a member of a local, which a plain return would
    // copy.
    return std::move(root->data);
}

bool ZelvoraAPI::Sort(std::vector<Record>& list, SortMode mode, std::int32_t coinBuyValue) {
    const auto payout = [coinBuyValue](const Record& o) { return SortKeys::SingleTimes(o.payout, coinBuyValue); };
    SortBy(list, mode, payout, payout);
    return true;
}
