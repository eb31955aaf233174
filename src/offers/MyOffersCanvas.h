#pragma once
// My Offers: the offers the user started, newest first, ten to a page, each
// with its status. The status comes from the transactions the backend
// reported: the newest transaction that names an offer decides.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/PagingWindow.h"
#include "core/Templates.h"
#include "core/records/OfferClass.h"
#include "platform/engine/Component.h"

class Controller;
class Node;
class OfferwallMyOffer;
class PictureLoader;
struct Picture;
struct Scrollbar;
struct VerticalLayout;

class MyOffersCanvas final : public Component {
    QM_COMPONENT(MyOffersCanvas)

public:
    static constexpr int kSlots = 10;
    static constexpr int kWindow = 10;  // indexes a page change shows, whatever offersPerPage holds

    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Start() override;
    void Update() override;

    // Gives every record the status of the newest transaction (the list
    // head) that names its id; a record that none names keeps its status.
    // One pass over the transactions, stopping once every id is decided.
    static void CheckOffersCompletion(std::vector<OfferClass::Offer>& myOffers,
                                      const std::vector<OfferClass::Transaction>& transactions);

    void DisplayOffers();
    void SendImagesRequest();
    void DownloadImage(const std::string& address, int slot);
    void ClearImages();
    void RefreshCanvas();
    void NextPage();
    void PreviousPage();
    void RefreshPageSettings();
    // The details popup in its read-only form: the offer cannot be started again.
    Node* DisplayOfferInfo(const OfferClass::Offer& record);

    std::vector<OfferwallMyOffer*> objectOffers;
    Node* panelOfferList = nullptr;
    Node* panelNoOffers = nullptr;
    Node* buttonNextPage = nullptr;
    Node* buttonPreviousPage = nullptr;
    Scrollbar* scrollbar = nullptr;
    Picture* spriteNoImage = nullptr;
    // The page's own details popup.
    std::function<std::unique_ptr<Node>(const OfferClass::Offer&)> offerInfoBanner;
    PagingWindow window{kSlots, kWindow};
    std::int32_t lastPageChangeTime = 0;

private:
    int Count() const;
    void ShowPlaceholder(int slot);

    Controller* controller_ = nullptr;  // lives for the whole run
    PictureLoader* pictures_ = nullptr;
};
