#pragma once
// The store page's delivery-status tab: the user's orders as the backend
// reports them, one row each. The list is kept in the application state for
// a while; an order placed meanwhile resets that time so the next showing
// asks again.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/StringValidator.h"
#include "platform/engine/Component.h"

class Controller;
class DeliveryInfoBanner;
class NETREK;
class Node;

class DeliveryStatusPanel final : public Component {
    QM_COMPONENT(DeliveryStatusPanel)

public:
    static constexpr int kSlots = 20;
    // Seconds a fetched list stays fresh, counted from when it was asked for.
    static constexpr std::int32_t kCacheSeconds = 180;

    // Fills the store page's delivery-status form with the panel's controls
    // and adds this component to it.
    static void Build(Node& formDeliveryStatus);

    void Awake() override;
    // Every showing of the form checks the cache; the frames skipped while it
    // was hidden tell a new showing from the next frame of the same one.
    void Update() override;

    void SendPurchasesRequest();
    void LoadPurchases();
    void RefreshCanvas();

    Node* panelDeliveries = nullptr;
    Node* panelNoDeliveries = nullptr;
    std::vector<DeliveryInfoBanner*> objectDeliveries;

private:
    void Shown();
    void HandleResponse(const std::string& text);

    Controller* controller_ = nullptr;
    NETREK* netrek_ = nullptr;
    std::optional<StringValidator> sv_;
    std::optional<std::uint64_t> lastFrame_;
};
