/*
 * Supplies the parts of the shared offer wall page that differ for ayeT-Studios: its texts, its
 * request, the reading of its answer and its sort keys. The functions are static and keep no state
 * of their own.
 */
#include "offers/AyetAPI.h"

#include <optional>

#include "offers/SortKeys.h"
#include "platform/json/JsonRecord.h"

std::unique_ptr<Node> AyetAPI::Template() {
    return MakeTemplate({.rootName = "AyetAPI",
                         .listTitle = "ayeT-Studios Offers",
                         .sortLabels = {"Big Payout", "Easy", "Relevant"},
                         .noOffers = "No offers here right now. Please check again in a few minutes."});
}

FeedRequest AyetAPI::Request(const Controller& c, const Platform& platform, const StringValidator&) {
    return FeedRequest::Ayet(platform.settings, Who(c));
}

Result<std::vector<AyetAPI::Record>> AyetAPI::Read(std::string_view answer) {
    auto root = json::ReadObject<AyetFeed::Root>(answer);
    // A failed parse passes its error on unchanged, so no partial list comes back.
    if (!root) return Failure(std::move(root.error()));
    return std::move(root->offers);
}

// The coin value is unused: both keys are numbers taken straight from the record.
bool AyetAPI::Sort(std::vector<Record>& list, SortMode mode, std::int32_t) {
    const auto payout = [](const Record& o) { return std::optional<double>(o.payout_usd); };
    const auto epc = [](const Record& o) { return std::optional<double>(o.epc); };
    SortBy(list, mode, payout, epc);
    return true;
}
