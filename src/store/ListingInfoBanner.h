#pragma once
// The listing popup: title, price, delivery time, description and picture of
// one listing, the prize lists of a mystery box, and the purchase. A
// purchase the backend accepts takes the user to the store's delivery tab.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/records/StoreClass.h"
#include "net/StringValidator.h"
#include "platform/engine/Component.h"

class BannerController;
class Controller;
class NETREK;
class Node;
struct Label;
struct Picture;

class ListingInfoBanner final : public Component {
    QM_COMPONENT(ListingInfoBanner)

public:
    static constexpr int kTopPrizeLabels = 5;
    static constexpr int kOtherPrizeLabels = 8;

    static std::unique_ptr<Node> Template();
    // price × coinValue with the fraction dropped, held to the 32-bit range.
    static std::int32_t CostOf(double price, std::int32_t coinValue);
    // Every comma separates two items; nothing is trimmed.
    static std::vector<std::string> SplitPrizes(const std::string& text);

    void Awake() override;
    void Update() override;

    void Define(const StoreClass::Listing& record);
    void DefineIcon();
    void DefineActionButton();
    void DefinePrizes();
    void Purchase();
    // Fills the single-listing page's record and opens it.
    void ViewListing();

    Label* textTitle = nullptr;
    Label* textPrice = nullptr;
    Label* textDelivery = nullptr;
    Label* textDescription = nullptr;
    Picture* icon = nullptr;
    Node* formTopPrizes = nullptr;
    std::vector<Label*> textTopPrizes;
    Node* formOtherPrizes = nullptr;
    std::vector<Label*> textOtherPrizes;
    Node* buttonAction = nullptr;
    Label* textButtonAction = nullptr;
    StoreClass::Listing listing;

private:
    void HandleResponse(const std::string& code, const std::string& text);
    void Close();

    // The prize labels' nodes, which DefinePrizes hides.
    std::vector<Node*> topPrizeNodes_, otherPrizeNodes_;
    Controller* controller_ = nullptr;  // lives for the whole run
    BannerController* banner_ = nullptr;
    NETREK* netrek = nullptr;
    std::optional<StringValidator> SV;
};
