/*
 * Runs the survey page from request to cards. Start shows the stored list if it is recent enough
 * and otherwise sends a request; Update polls the runner's fetch text and passes an answer to
 * LoadJSON, which replaces the list and calls DisplayOffers. Paging moves the window over the list
 * and draws again, while sorting reorders the list in place. The list and its time are kept in the
 * Controller, which is what lets Start skip the request. Start must put kIdle into fetch before
 * Update polls it, because any other text counts as an answer.
 */
#include "offers/PollfishAPI.h"

#include <algorithm>
#include <climits>

#include <fmt/format.h>

#include "core/Controller.h"
#include "net/NETREK.h"
#include "offers/FeedRequest.h"
#include "offers/OfferMapping.h"
#include "offers/OfferSort.h"
#include "offers/OfferwallOffer.h"
#include "offers/OfferwallTemplate.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/json/JsonRecord.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

namespace {

constexpr std::int32_t kCacheSeconds = 120;

}  // namespace

std::unique_ptr<Node> PollfishAPI::Template() {
    auto root = OfferwallTemplate::Make({.rootName = "PollfishAPI",
                                         .listTitle = "Paid Surveys",
                                         .sortLabels = {"High Payout", "Low Payout", "Relevant"},
                                         .noOffers = "No surveys for you right now. New ones come in often: please "
                                                     "check again later.",
                                         .viewMyOffers = false,
                                         .surveyIcons = true});
    root->AddComponent<NETREK>().customResponseHandling = true;
    root->AddComponent<PollfishAPI>();
    return root;
}

void PollfishAPI::Awake() {
    controller_ = Controller::Find(engine());
    SV.emplace(StringValidator::For(engine().platform()));
    Node& root = node();
    netrek = root.GetComponent<NETREK>();
    BindList(root);
}

int PollfishAPI::Count() const {
    // Capped at INT_MAX so that the cast to int cannot overflow; without a controller the list
    // counts as empty.
    return controller_ ? static_cast<int>(std::min<std::size_t>(controller_->pollfishSurveyList.size(), INT_MAX)) : 0;
}

void PollfishAPI::SetTitle(std::string_view base) {
    if (textListTitle && controller_) textListTitle->text = fmt::format("{} ({})", base, controller_->countryCode);
}

void PollfishAPI::Start() {
    Log& log = engine().platform().log;
    if (!controller_) {
        log.Error("PollfishAPI: no controller");
        return;
    }
    if (!netrek) {
        log.Error("PollfishAPI: the page has no request runner");
        return;
    }
    netrek->fetch = std::string(kIdle);
    unix = controller_->GetUnix();
    window.Open();
    SetTitle(baseTitle_);
    // Widened to 64 bits so that the subtraction cannot overflow. A list 119 seconds old is shown
    // as it is; at 120 a request goes out.
    if (std::int64_t{controller_->GetUnix()} - controller_->updatedPollfishOfferTime < kCacheSeconds)
        DisplayOffers();
    else
        SendOffersRequest();
}

void PollfishAPI::Update() {
    if (!controller_ || !netrek) return;
    unix = controller_->GetUnix();
    if (netrek->fetch != kIdle) {
        if (netrek->fetch.empty()) {
            // Pollfish answers an empty body when it has nothing for the user.
            DisplayOffers();
            // Without this the same empty answer would be handled again on the next Update.
            netrek->fetch = std::string(kIdle);
            return;
        }
        json = std::move(netrek->fetch);
        // The move leaves fetch with unspecified content, so the idle word must be back before the
        // next Update compares it.
        netrek->fetch = std::string(kIdle);
        LoadJSON();
    }
    // Tested apart from the arrival of an answer, so a list that was already stored enables the
    // sort buttons too.
    if (!controller_->pollfishSurveyList.empty()) EnableMenuButtons(true);
}

void PollfishAPI::SendOffersRequest() {
    if (!controller_ || !netrek) return;
    const Controller& c = *controller_;
    const FeedRequest request =
        FeedRequest::Pollfish(engine().platform().settings,
                              FeedRequest::Who{c.userId, c.googleAdvertisingId, c.IP, c.countryCode}, c.GetUnix());
    netrek->GET(request.url, request.args);
}

void PollfishAPI::LoadJSON() {
    if (!controller_) return;
    auto root = json::ReadObject<Root>(json);
    if (!root) {
        engine().platform().log.Debug("[Pollfish] Surveys not read: " + root.error().message);
        if (panelNoOffers) panelNoOffers->visible = true;
        return;
    }
    // Stamped only once the answer has been read, so an unreadable one does not make the old list
    // pass for a fresh one in Start.
    controller_->updatedPollfishOfferTime = controller_->GetUnix();
    controller_->pollfishSurveyList = std::move(root->surveys);
    DisplayOffers();
}

void PollfishAPI::DisplayOffers() {
    if (!controller_) return;
    const int n = Count();
    const auto& list = controller_->pollfishSurveyList;
    // Must come before the loop: the window decides which slots hold a survey, and the index into
    // the list below has no bounds check of its own.
    window.ClampToList(n);
    const OfferMapping::Who who{controller_->userId, controller_->googleAdvertisingId};
    for (std::size_t k = 0; k < objectOffers.size(); ++k) {
        OfferwallOffer& card = *objectOffers[k];
        const int slot = static_cast<int>(k);
        // Slot k shows the survey at firstOfferIndex + k: with a first index of 30, slot 4 shows
        // survey 34. A slot without a survey is only hidden and keeps its previous record until it
        // is defined again.
        card.node().visible = window.SlotHolds(slot);
        if (card.node().visible)
            card.Define(OfferMapping::From(list[static_cast<std::size_t>(window.firstOfferIndex + slot)], who));
    }
    if (buttonNextPage) buttonNextPage->visible = window.NextPageVisible(n);
    if (n == 0 && panelNoOffers) panelNoOffers->visible = true;
    DisplayImages();
    RefreshCanvas();
}

void PollfishAPI::DisplayImages() {
    // OfferwallTemplate::Make has already put the picture in place, so making its node visible is
    // enough.
    for (OfferwallOffer* card : objectOffers)
        if (card->node().visible) card->EnableImage();
}

void PollfishAPI::NextPage() {
    window.NextPage(Count());
    if (scrollbar) scrollbar->value = 1;
    if (buttonPreviousPage) buttonPreviousPage->visible = true;
    DisplayOffers();
    RefreshCanvas();
}

void PollfishAPI::PreviousPage() {
    if (!window.PreviousPage(Count())) return;
    if (scrollbar) scrollbar->value = 1;
    // Tested after the window has moved, so page is the new one: going back from page 1 to page 0
    // hides the button.
    if (buttonPreviousPage && window.page == 0) buttonPreviousPage->visible = false;
    DisplayOffers();
    RefreshCanvas();
}

void PollfishAPI::RefreshPageSettings() {
    DisplayOffers();
    RefreshCanvas();
}

void PollfishAPI::RefreshCanvas() {
    engine().ReleaseUnusedAssets();
    // Cards may have been shown, hidden or given other texts, so their positions are worked out
    // again.
    if (listLayout_) listLayout_->Relayout();
}

void PollfishAPI::EnableMenuButtons(bool flag) {
    for (Node* b : menuButtons)
        if (auto* button = b->As<Button>()) button->usable = flag;
}

// Reorders the list in the Controller but does not redraw the cards; the new order shows at the
// next DisplayOffers. A word outside the three modes leaves order and title alone, although the
// window's Sort has run and the previous-page button is hidden by then.
void PollfishAPI::SortOffers(std::string_view mode) {
    if (!controller_) return;
    auto& list = controller_->pollfishSurveyList;
    window.Sort(Count());
    if (buttonPreviousPage) buttonPreviousPage->visible = false;
    using offersort::Order;
    const auto cpa = [](const Survey& s) { return std::optional<std::int32_t>(s.survey_cpa); };
    // Takes the place of earnings per click as the key for "epc_desc".
    const auto ir = [](const Survey& s) { return std::optional<std::int32_t>(s.survey_ir); };
    if (mode == "payout_asc") {
        SetTitle("Low Payout Surveys");
        offersort::SortLikeBubbleSort(list, cpa, Order::ascending);
    } else if (mode == "payout_desc") {
        SetTitle("High Payout Surveys");
        offersort::SortLikeBubbleSort(list, cpa, Order::descending);
    } else if (mode == "epc_desc") {
        SetTitle("Relevant Surveys");
        offersort::SortLikeBubbleSort(list, ir, Order::descending);
    }
}
