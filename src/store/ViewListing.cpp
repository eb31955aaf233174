/*
 * Builds and fills the page that shows a single listing. Template lays out blank labels under
 * fixed names, Awake looks those names up and keeps the pointers, and Start lets Refresh copy the
 * controller's current listing into them. A name changed in Template therefore has to change in
 * Awake as well.
 */
#include "store/ViewListing.h"

#include "core/Controller.h"
#include "core/PageFrame.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"
#include "store/StoreListing.h"

std::unique_ptr<Node> ViewListing::Template() {
    auto root = PageFrame::Make("ViewListing");
    Node& body = PageFrame::Body(*root);
    Node& card = body.AddChild(ui::Card("panelListing"));
    card.AddChild(ui::Title("textTitle", ""));
    card.AddChild(ui::Text("textPrice", "", 18, Colors::Primary, Align::Center, true));
    card.AddChild(ui::Text("textDelivery", "", 16, Colors::Muted, Align::Center));
    card.AddChild(ui::Text("textDescription", "", 16, Colors::DarkGrey));
    root->AddComponent<ViewListing>();
    return root;
}

void ViewListing::Awake() {
    controller_ = Controller::Find(engine());
    Node& root = node();
    textTitle = ui::Bind<Label>(root, "textTitle");
    textPrice = ui::Bind<Label>(root, "textPrice");
    textDelivery = ui::Bind<Label>(root, "textDelivery");
    textDescription = ui::Bind<Label>(root, "textDescription");
}

void ViewListing::Start() {
    if (!controller_) {
        engine().platform().log.Error("ViewListing: no controller");
        return;
    }
    Refresh();
}

// Reads viewListing anew on each call and keeps no copy, so code that changes the listing while
// the page is open has to call this again. A label that was not bound is skipped, and the others
// are still filled.
void ViewListing::Refresh() {
    if (!controller_) return;
    const auto& listing = controller_->viewListing;
    if (textTitle) textTitle->text = listing.name;
    if (textPrice) textPrice->text = StoreListing::PriceLabel(listing.price, controller_->coinValue);
    if (textDelivery) textDelivery->text = "Delivery: " + listing.deliveryTime;
    if (textDescription) textDescription->text = listing.description;
}
