#pragma once
// The typed half of an offer-provider page: OfferwallAdapter asks, the page
// class answers from its description. A page class derives as
//
//     class AdGemAPI final : public OfferwallPage<AdGemAPI> { ... };
//
// and describes its provider with these members:
//   using Record                                    the provider record
//   static constexpr std::string_view kLogTag       "[AdGem]"
//   static constexpr ListTime kListTime             when the list's time is stamped
//   static constexpr bool kEnvelope                 the answer is the backend's envelope
//   static std::vector<Record>& List(Controller&)   the list in the application state
//   static std::int32_t& Time(Controller&)          and its time
//   static FeedRequest Request(const Controller&, const Platform&, const StringValidator&)
//   static Result<std::vector<Record>> Read(std::string_view answer)
//   static std::string_view Picture(const Record&)
//   static bool Sort(std::vector<Record>&, SortMode, std::int32_t coinBuyValue)
// The display record comes from OfferMapping::From(record, ...).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Controller.h"
#include "net/NETREK.h"
#include "offers/OfferMapping.h"
#include "offers/OfferSort.h"
#include "offers/OfferwallAdapter.h"
#include "offers/OfferwallTemplate.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/pictures/PictureLoader.h"

template <class Page>
class OfferwallPage : public OfferwallAdapter {
public:
    // The shared template with the page's texts, its request runner, its
    // picture loader and its script.
    static std::unique_ptr<Node> MakeTemplate(const OfferwallTemplate::Texts& texts) {
        auto root = OfferwallTemplate::Make(texts);
        root->template AddComponent<NETREK>();
        root->template AddComponent<PictureLoader>();
        root->template AddComponent<Page>();
        return root;
    }

protected:
    static FeedRequest::Who Who(const Controller& c) {
        return FeedRequest::Who{c.userId, c.googleAdvertisingId, c.IP, c.countryCode};
    }

    // Sorts by a payout key for the payout modes and an earnings-per-click
    // key for "epc_desc".
    template <class Record, class PayoutKey, class EpcKey>
    static void SortBy(std::vector<Record>& list, SortMode mode, PayoutKey payout, EpcKey epc) {
        using offersort::Order;
        switch (mode) {
            case SortMode::payoutAsc:
                offersort::SortLikeBubbleSort(list, payout, Order::ascending);
                break;
            case SortMode::payoutDesc:
                offersort::SortLikeBubbleSort(list, payout, Order::descending);
                break;
            case SortMode::epcDesc:
                offersort::SortLikeBubbleSort(list, epc, Order::descending);
                break;
        }
    }

    std::size_t OfferCount() const override { return controller_ ? Page::List(*controller_).size() : 0; }

    OfferClass::Offer DisplayRecord(std::size_t index) const override {
        const Controller& c = *controller_;
        return OfferMapping::From(Page::List(*controller_)[index], OfferMapping::Who{c.userId, c.googleAdvertisingId});
    }

    std::string_view PictureAddress(std::size_t index) const override {
        return Page::Picture(Page::List(*controller_)[index]);
    }

    FeedRequest MakeRequest() const override { return Page::Request(*controller_, engine().platform(), *SV); }

    Result<void> ReadOffers(std::string_view text) override {
        auto read = Page::Read(text);
        if (!read) return Failure(std::move(read.error()));
        Page::List(*controller_) = std::move(*read);
        return {};
    }

    bool SortList(SortMode mode) override {
        return Page::Sort(Page::List(*controller_), mode, controller_->coinBuyValue);
    }

    std::int32_t& ListTimeField() override { return Page::Time(*controller_); }
    ListTime ListTimeRule() const override { return Page::kListTime; }
    bool AnswerIsEnvelope() const override { return Page::kEnvelope; }
    std::string_view LogTag() const override { return Page::kLogTag; }
};
