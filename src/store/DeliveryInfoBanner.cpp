/*
 * Builds a reusable order row and fills it from a delivery record. Template lays out the named
 * controls, Awake binds those names to pointers and creates the date formatter, and Define writes
 * the texts, the mark's colour and the bar's scale. The names in Template and Awake have to match;
 * Define skips a control that was not bound.
 */
#include "store/DeliveryInfoBanner.h"

#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

std::unique_ptr<Node> DeliveryInfoBanner::Template() {
    auto row = ui::Card("objectDeliveries");
    row->visible = false;
    row->AddChild(ui::Text("textTitle", "", 18, Colors::Text, Align::Start, true));
    row->AddChild(ui::Text("textOrderedDate", "", 14, Colors::Muted));

    Node& status = row->AddChild(ui::Row("rowStatus", 8));
    Node& mark = status.AddChild(ui::MakePicture("imageStatus", 14, 14, kColorStatusUnderReview, true));
    mark.style.width = 14;
    status.AddChild(ui::Text("textStatus", "", 16, Colors::Text));

    Style bar;
    bar.height = 8;
    bar.rounding = 4;
    bar.background = Colors::Tonal;
    Node& track = row->AddChild(ui::Panel("panelBarBackground", bar));
    // The fill keeps the track's height and rounding and differs in colour; its horizontal scale
    // is what shows progress.
    bar.background = Colors::Primary;
    // Empty until a status says how far the order has come.
    track.AddChild(ui::Panel("panelBarCompletion", bar)).scale.x = 0;

    row->AddChild(ui::Text("textDeliveryDate", "", 14, Colors::DarkGrey));
    row->AddComponent<DeliveryInfoBanner>();
    return row;
}

void DeliveryInfoBanner::Awake() {
    // Until this is set, UnixToDate returns an empty string, so a row defined before Awake would
    // have no order date.
    sv_.emplace(StringValidator::For(engine().platform()));
    Node& row = node();
    textTitle = ui::Bind<Label>(row, "textTitle");
    textOrderedDate = ui::Bind<Label>(row, "textOrderedDate");
    textDeliveryDate = ui::Bind<Label>(row, "textDeliveryDate");
    textStatus = ui::Bind<Label>(row, "textStatus");
    imageStatus = ui::Bind<Picture>(row, "imageStatus");
    panelBarBackground = ui::Bind<Node>(row, "panelBarBackground");
    panelBarCompletion = ui::Bind<Node>(row, "panelBarCompletion");
}

void DeliveryInfoBanner::Define(const StoreClass::Delivery& delivery) {
    if (textTitle) textTitle->text = delivery.name;
    if (textOrderedDate) textOrderedDate->text = UnixToDate(delivery.date);
    // Rows are reused, so the colour is reset first. Status 0 and unknown statuses set none of
    // their own and would otherwise keep the colour of the order shown before.
    if (imageStatus) imageStatus->tint = colorStatusUnderReview;
    if (panelBarBackground) panelBarBackground->scale = {1, 1};

    std::string word;
    // The bar advances by thirds: status 0 fills 0.33 of the width, 1 fills 0.66 and 2 fills it
    // all.
    switch (delivery.status) {
        case 0:
            word = "Under review";
            if (panelBarCompletion) panelBarCompletion->scale = {0.33f, 1};
            break;
        case 1:
            word = "Approved";
            if (imageStatus) imageStatus->tint = colorStatusApproved;
            if (panelBarCompletion) panelBarCompletion->scale = {0.66f, 1};
            break;
        case 2:
            word = "Completed & Sent";
            if (imageStatus) imageStatus->tint = colorCompleted;
            if (panelBarCompletion) panelBarCompletion->scale = {1, 1};
            break;
        default:
            // A status the client does not know leaves the bar as it was.
            word = "Contact us for information";
            break;
    }
    if (textStatus) textStatus->text = "Status: " + word;
    if (textDeliveryDate) {
        // A sent order shows a fixed sentence even if it has a date. Otherwise the record's date
        // text is shown as it came, and an approved order without one reads "Delivery date: Not
        // reviewed yet".
        if (delivery.status == 2)
            textDeliveryDate->text = "The item/purchase was sent.";
        else
            textDeliveryDate->text =
                "Delivery date: " +
                (delivery.deliveryDate.empty() ? std::string("Not reviewed yet") : delivery.deliveryDate);
    }
}

std::string DeliveryInfoBanner::UnixToDate(int unix) const {
    return sv_ ? sv_->UnixToDate(unix) : std::string();
}
