/*
 * Shows one listing record as a card and connects it to the page that holds it. Define fills the
 * texts and a first picture, and GetIcon then asks the page's loader for the real one, which
 * arrives later in SetImage. The page link and the slot have to be set before GetIcon, since the
 * slot identifies the load. A tap passes the card's current record to the page, which opens the
 * popup.
 */
#include "store/StoreListing.h"

#include "core/Controller.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/pictures/PictureLoader.h"
#include "platform/text/NetNumber.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"
#include "store/NoListingIcon.h"
#include "store/ViewListingsCanvas.h"

std::unique_ptr<Node> StoreListing::Template() {
    // The whole card is a button, so the picture and the texts all open the listing.
    auto card = std::make_unique<Node>("objectListings");
    card->SetWidget<Button>().tint = Colors::White;
    card->style.row = true;
    card->style.rounding = 12;
    card->style.padding = 12;
    card->style.spacing = 12;
    card->AddChild(ui::MakePicture("icon", 64, 64, Colors::White));
    Node& texts = card->AddChild(ui::Panel("panelTexts", Style{.spacing = 4}));
    texts.AddChild(ui::Text("textTitle", "", 16, Colors::Text, Align::Start, true));
    texts.AddChild(ui::Text("textCost", "", 14, Colors::Primary, Align::Start, true));
    card->AddComponent<StoreListing>();
    return card;
}

std::string StoreListing::PriceLabel(double price, std::int32_t coinValue) {
    return "Price: " + netnumber::FormatGeneral15(price * static_cast<double>(coinValue)) + " Coins";
}

void StoreListing::Awake() {
    Node& card = node();
    textTitle = ui::Bind<Label>(card, "textTitle");
    textCost = ui::Bind<Label>(card, "textCost");
    icon = ui::Bind<Picture>(card, "icon");
    if (auto* button = card.As<Button>()) button->onClick.AddListener([this] { GetListingInfo(); });
}

void StoreListing::Define(const StoreClass::Listing& record) {
    controller_ = Controller::Find(engine());
    listing = record;
    if (textTitle) textTitle->text = record.name;
    if (textCost) textCost->text = PriceLabel(record.price, controller_ ? controller_->coinValue : 0);
    // A card can be defined again with another record, so the picture is assigned in both cases;
    // otherwise the previous listing's picture would stay.
    if (icon) icon->image = record.spriteIcon.Get() ? record.spriteIcon.Get() : NoListingIcon();
}

void StoreListing::GetListingInfo() {
    // The link to the page is weak: once the page is gone, a tap does nothing.
    if (ViewListingsCanvas* page = viewListingsCanvas.get()) page->CreateListingInfoBanner(listing);
}

void StoreListing::GetIcon() {
    DownloadImage(listing.icon);
}

// Without a page or a loader the card keeps the picture Define gave it. The callback captures this
// card, so it must not run after the card has been destroyed.
void StoreListing::DownloadImage(const std::string& url) {
    ViewListingsCanvas* page = viewListingsCanvas.get();
    if (!page || !page->pictures) return;
    // The loader drops a result for a slot that has since been loaded
    // again, so a late picture never lands on another listing's card.
    page->pictures->Load(slot, url, [this](Result<std::shared_ptr<const Image>> picture) {
        if (picture) {
            SetImage(std::move(*picture));
            return;
        }
        engine().platform().log.Debug("Store: the picture of listing " + std::to_string(listing.id) +
                                      " was not loaded: " + picture.error().message);
        // The record keeps no picture, so the next visit tries again.
        if (icon) icon->image = NoListingIcon();
    });
}

void StoreListing::SetImage(std::shared_ptr<const Image> picture) {
    // The record takes its copy before the pointer is moved into the widget; in the opposite order
    // the record would receive null.
    listing.spriteIcon.Set(picture);
    if (icon) icon->image = std::move(picture);
}
