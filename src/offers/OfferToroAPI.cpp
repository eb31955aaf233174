/*
 * Supplies what is particular to OfferToro to the shared offer page: the template's texts, the
 * feed request, the reader of the answer and the sort key.
 */
#include "offers/OfferToroAPI.h"

#include <optional>

#include "offers/SortKeys.h"
#include "platform/json/JsonRecord.h"

std::unique_ptr<Node> OfferToroAPI::Template() {
    return MakeTemplate({.rootName = "OfferToroAPI",
                         .listTitle = "OfferToro Offers",
                         .sortLabels = {"Big Payout", "Easy", "Relevant"},
                         .noOffers = "No offers here right now. Please check again in a few minutes."});
}

FeedRequest OfferToroAPI::Request(const Controller& c, const Platform& platform, const StringValidator&) {
    return FeedRequest::OfferToro(platform.settings, Who(c));
}

Result<std::vector<OfferToroAPI::Record>> OfferToroAPI::Read(std::string_view answer) {
    auto root = json::ReadObject<OfferToroFeed::Root>(answer);
    if (!root) return Failure(std::move(root.error()));
    // The list is moved out of the parsed root, which ends here anyway; without the move the whole
    // list would be copied.
    return std::move(root->response.offers);
}

bool OfferToroAPI::Sort(std::vector<Record>& list, SortMode mode, std::int32_t) {
    // Returns before the list is touched, and the false tells SortOffers to leave the title alone
    // as well.
    if (mode == SortMode::epcDesc) return false;
    const auto payout = [](const Record& o) { return std::optional<std::int32_t>(o.amount); };
    SortBy(list, mode, payout, payout);
    return true;
}
