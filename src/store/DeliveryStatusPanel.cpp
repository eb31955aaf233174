/*
 * Fetches the user's orders and shows them in a fixed set of prebuilt rows. Update detects a new
 * showing and calls Shown, which either redraws the list held by the controller or sends a
 * request. Update also polls for the answer, which goes through HandleResponse to LoadPurchases.
 * The list and the time it was asked for live on the controller, not in this component.
 */
#include "store/DeliveryStatusPanel.h"

#include "core/Controller.h"
#include "net/Intents.h"
#include "net/NETREK.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/json/JsonRecord.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"
#include "store/DeliveryInfoBanner.h"

void DeliveryStatusPanel::Build(Node& formDeliveryStatus) {
    formDeliveryStatus.AddChild(
        ui::Text("textDeliveryStatusTitle", "Your orders", 18, Colors::Text, Align::Start, true));
    Node& list = formDeliveryStatus.AddChild(ui::MakeVerticalLayout("panelDeliveries", 0, 10));
    for (int k = 0; k < kSlots; ++k) list.AddChild(DeliveryInfoBanner::Template());

    Node& none = formDeliveryStatus.AddChild(ui::Card("panelNoDeliveries"));
    none.visible = false;
    none.AddChild(ui::Text("textNoDeliveries", "No orders yet", 18, Colors::Text, Align::Center, true));
    none.AddChild(ui::Text("textNoDeliveriesInfo",
                           "Your purchases and withdrawals appear here, with their status, once you place them.", 16,
                           Colors::DarkGrey, Align::Center));

    // Awake looks for NETREK on this same node, so it is added before the panel component.
    formDeliveryStatus.AddComponent<NETREK>().customResponseHandling = true;
    formDeliveryStatus.AddComponent<DeliveryStatusPanel>();
}

void DeliveryStatusPanel::Awake() {
    controller_ = Controller::Find(engine());
    netrek_ = node().GetComponent<NETREK>();
    sv_.emplace(StringValidator::For(engine().platform()));
    Node& form = node();
    panelDeliveries = ui::Bind<Node>(form, "panelDeliveries");
    panelNoDeliveries = ui::Bind<Node>(form, "panelNoDeliveries");
    objectDeliveries = ui::BindAll<DeliveryInfoBanner>(form, "objectDeliveries");
}

void DeliveryStatusPanel::Update() {
    const std::uint64_t frame = engine().frameCount();
    // If the last update was frame 100, frame 101 is the same showing, while frame 250 is a new
    // one. The first update has no earlier frame and counts as new.
    if (!lastFrame_ || frame > *lastFrame_ + 1) Shown();
    lastFrame_ = frame;
    if (netrek_)
        if (auto got = netrek_->Take()) HandleResponse(got->text);
}

void DeliveryStatusPanel::Shown() {
    if (!controller_) {
        engine().platform().log.Error("DeliveryStatusPanel: no controller");
        return;
    }
    Controller& c = *controller_;
    const std::int32_t now = c.GetUnix();
    // A list asked for at 1000 is reused at 1179 and asked for again at 1180. This branch also
    // runs while an answer is still on its way, and then draws the list already held.
    if (now - c.updatedDeliveryTime < kCacheSeconds) {
        LoadPurchases();
        return;
    }
    // Set before the answer, so showing the tab again while it is on its way
    // sends nothing more.
    c.updatedDeliveryTime = now;
    SendPurchasesRequest();
}

void DeliveryStatusPanel::SendPurchasesRequest() {
    if (!controller_ || !netrek_ || !sv_) return;
    Intents::Send(*netrek_, Intents::EndpointUrl(engine().platform().settings), Intents::Id::GetPurchases,
                  Intents::GetPurchases(*sv_, controller_->token));
}

void DeliveryStatusPanel::HandleResponse(const std::string& text) {
    if (!controller_) return;
    auto root = json::ReadObject<StoreClass::DeliveryRoot>(text);
    // The answer must both parse and carry this code. The new list then replaces the old one
    // whole, without merging.
    if (root && root->code == "successGetPurchases") {
        controller_->deliveries = std::move(root->data);
        LoadPurchases();
        return;
    }
    // Both kinds of failure reach the message below, but an answer that parsed and has another
    // code leaves no parse error to log. The list already held stays as it was.
    if (!root)
        engine().platform().log.Debug("DeliveryStatusPanel: the answer is not a delivery list: " +
                                      root.error().message);
    controller_->DisplayMessage("Oops!", "Unknown error has occurred. " + text);
}

void DeliveryStatusPanel::LoadPurchases() {
    if (!controller_) return;
    const auto& orders = controller_->deliveries;
    // The loop runs over rows, not orders, so leftover rows get hidden: with 3 orders, rows 0 to 2
    // are filled and the rest disappear. Orders beyond the last row are not drawn.
    for (std::size_t k = 0; k < objectDeliveries.size(); ++k) {
        DeliveryInfoBanner* row = objectDeliveries[k];
        const bool used = k < orders.size();
        if (used) row->Define(orders[k]);
        row->node().visible = used;
    }
    if (panelNoDeliveries) panelNoDeliveries->visible = orders.empty();
    // Rows have just appeared or vanished, so the layout is redone after the visibility changes.
    RefreshCanvas();
}

void DeliveryStatusPanel::RefreshCanvas() {
    if (panelDeliveries)
        if (auto* layout = panelDeliveries->As<VerticalLayout>()) layout->Relayout();
}
