#pragma once
// One listing as a card in a slot of the listings page: its picture, title
// and price in coins. Pressing the card opens the listing popup.

#include <cstdint>
#include <memory>
#include <string>

#include "core/records/StoreClass.h"
#include "platform/engine/Component.h"
#include "platform/engine/Weak.h"
#include "store/ViewListingsCanvas.h"

class Controller;
class Node;
struct Image;
struct Label;
struct Picture;

class StoreListing final : public Component {
    QM_COMPONENT(StoreListing)

public:
    // A card named "objectListings", as the page's slot list expects.
    static std::unique_ptr<Node> Template();

    // "Price: " + price × coinValue in the general format + " Coins".
    static std::string PriceLabel(double price, std::int32_t coinValue);

    void Awake() override;
    void Define(const StoreClass::Listing& record);
    void GetListingInfo();
    void GetIcon();
    void DownloadImage(const std::string& url);
    // Stores the picture in the record, so the popup and the cached list see
    // it too, and shows it.
    void SetImage(std::shared_ptr<const Image> picture);

    Weak<ViewListingsCanvas> viewListingsCanvas;
    std::size_t slot = 0;  // the card's place in the page's list
    Label* textTitle = nullptr;
    Label* textCost = nullptr;
    Picture* icon = nullptr;
    StoreClass::Listing listing;

private:
    Controller* controller_ = nullptr;
};
