#pragma once
// One row of the delivery-status list: an order's title, when it was placed,
// its status with a coloured mark, a three-stage progress bar and its
// delivery date.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/records/StoreClass.h"
#include "net/StringValidator.h"
#include "platform/engine/Component.h"
#include "platform/ui/Color.h"

class Node;
struct Label;
struct Picture;

class DeliveryInfoBanner final : public Component {
    QM_COMPONENT(DeliveryInfoBanner)

public:
    // Status marks: non-text colours drawn as given, each at least 3:1 on
    // the card surface of both themes.
    static constexpr Color kColorStatusUnderReview = Rgb8(184, 115, 0);
    static constexpr Color kColorStatusApproved = Rgb8(30, 130, 220);
    static constexpr Color kColorCompleted = Rgb8(40, 150, 90);

    // A row slot named `objectDeliveries`, hidden until an order fills it.
    static std::unique_ptr<Node> Template();

    void Awake() override;

    void Define(const StoreClass::Delivery& delivery);
    std::string UnixToDate(int unix) const;

    Label* textTitle = nullptr;
    Label* textOrderedDate = nullptr;
    Label* textDeliveryDate = nullptr;
    Label* textStatus = nullptr;
    Picture* imageStatus = nullptr;
    Node* panelBarBackground = nullptr;
    Node* panelBarCompletion = nullptr;
    Color colorStatusUnderReview = kColorStatusUnderReview;
    Color colorStatusApproved = kColorStatusApproved;
    Color colorCompleted = kColorCompleted;

private:
    std::optional<StringValidator> sv_;
};
