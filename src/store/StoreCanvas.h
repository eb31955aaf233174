#pragma once
// The store page ("withdraw"): two tabs, the listing categories and the
// delivery status of the user's orders, the buttons to the giveaways and the
// PayPal withdrawal, and a popup that explains how orders are delivered.

#include <memory>
#include <string>
#include <vector>

#include "core/TabStrip.h"
#include "core/Templates.h"
#include "platform/engine/Component.h"
#include "platform/ui/Color.h"

class Controller;
class Node;

class StoreCanvas final : public Component {
    QM_COMPONENT(StoreCanvas)

public:
    // The coins page's tab colours: pairs the palette measures in both themes.
    static constexpr Color kMenuButtonUnselectedColor = Colors::Tonal;
    static constexpr Color kMenuButtonSelectedColor = Colors::Primary;
    static constexpr Color kMenuButtonTextUnselectedColor = Colors::Primary;
    static constexpr Color kMenuButtonTextSelectedColor = Colors::OnPrimary;

    static std::unique_ptr<Node> Template();
    // The delivery-information popup.
    static std::unique_ptr<Node> DeliveryInfoTemplate();

    void Awake() override;
    void Start() override;

    void SelectMenuButton(int index);
    void ViewListings(const std::string& type);
    void ViewDeliveryInfo();
    void DisablePages();

    std::vector<Node*> menuButtons;
    Color menuButtonUnselectedColor = kMenuButtonUnselectedColor;
    Color menuButtonSelectedColor = kMenuButtonSelectedColor;
    Color menuButtonTextUnselectedColor = kMenuButtonTextUnselectedColor;
    Color menuButtonTextSelectedColor = kMenuButtonTextSelectedColor;
    int currentPageIndex = 0;
    Node* formCategories = nullptr;
    Node* formDeliveryStatus = nullptr;
    ::Template deliveryInfoBannerTemplate;

private:
    Controller* controller_ = nullptr;  // lives for the whole run
    TabStrip tabs_;
};
