#pragma once
// What the five offer-provider pages share: the window of thirty card slots
// over the provider's cached list, paging, the three sort modes, the button
// locks, the feed request and its answer, and the icons of the window.
//
// A provider page (AdGemAPI, ...) derives through OfferwallPage<Page>, which
// reaches the page's own list in the controller and its record type; this
// class never sees a provider record. Nothing here runs per frame over the
// list: a frame checks the runner and two clocks, and a redraw builds the
// display records of the thirty slots only.
//
// Choices of our own where the pages' rules leave one:
//  - a sort control also redraws the page (RefreshPageSettings after the
//    sort);
//  - an icon that fails to download or decode, an empty address and a ".gif"
//    address show the placeholder spriteNoImage; a picture that completes
//    after the window has moved on is dropped (the loader's slots);
//  - an answer that is not the provider's format, or has no offer list, is
//    dropped once: the no-offers panel shows, a debug line gives the reader's
//    reason, the cached list stays as it was, and so does its time where the
//    time is stamped by the answer (so the next visit asks again). A page
//    whose time is stamped when the request goes out keeps that rule.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/PagingWindow.h"
#include "core/records/OfferClass.h"
#include "net/StringValidator.h"
#include "offers/FeedRequest.h"
#include "offers/OfferListPage.h"
#include "platform/Error.h"
#include "platform/engine/Component.h"

class Controller;
class NETREK;
class Node;
class OfferwallOffer;
class PictureLoader;
struct Image;
struct Label;
struct Scrollbar;
struct VerticalLayout;

class OfferwallAdapter : public OfferListPage {
public:
    enum class SortMode { payoutAsc, payoutDesc, epcDesc };
    // When the list's time is set to now.
    enum class ListTime { whenSent, whenAnswered };

    // The mode word of a sort control, or nullopt for any other word.
    static std::optional<SortMode> ModeOf(std::string_view mode);

    void Awake() override;
    void Start() override;
    void Update() override;

    void SendOffersRequest();
    void LoadJSON();
    void DisplayOffers();
    void SendImagesRequest();
    void DownloadImage(const std::string& address, int slot);
    void ClearImages();
    void NextPage() override;
    void PreviousPage() override;
    void RefreshPageSettings() override;
    void SortOffers(std::string_view mode) override;
    void ViewMyOffers();
    void EnableMenuButtons(bool flag);
    void UpdateButton(Node* button, bool interactable, const std::string& text);
    void RefreshCanvas();

    std::shared_ptr<const Image> spriteNoImage;

    // The index window: page, offersPerPage, firstOfferIndex, lastOfferIndex,
    // lastOfferIndexClamped.
    PagingWindow window{30, 30};
    std::int32_t lastPageChangeTime = 0;
    std::int32_t lastMenuUseTime = 0;
    std::int32_t unix = 0;
    std::string json;

    NETREK* netrek = nullptr;
    std::optional<StringValidator> SV;

protected:
    // What a provider page tells the shared design (see OfferwallPage).
    virtual std::size_t OfferCount() const = 0;
    virtual OfferClass::Offer DisplayRecord(std::size_t index) const = 0;
    virtual std::string_view PictureAddress(std::size_t index) const = 0;
    virtual FeedRequest MakeRequest() const = 0;
    // Reads an answer into the controller's list; on failure the list is untouched.
    virtual Result<void> ReadOffers(std::string_view text) = 0;
    // False when the mode only resets the window on this page.
    virtual bool SortList(SortMode mode) = 0;
    virtual std::int32_t& ListTimeField() = 0;
    virtual ListTime ListTimeRule() const = 0;
    // The answer is the backend's envelope, accepted by its status word.
    virtual bool AnswerIsEnvelope() const = 0;
    virtual std::string_view LogTag() const = 0;

    Controller* controller_ = nullptr;

private:
    void HandleEnvelope(const std::string& code, const std::string& data, const std::string& text);
    void SetTitle(std::string_view base);
    std::int32_t Now() const;

    PictureLoader* loader_ = nullptr;
};
