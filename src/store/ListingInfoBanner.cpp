/*
 * Builds the listing popup as a node tree, fills it from a record and carries a purchase through
 * to the backend's answer. Awake finds the nodes by the names Template gave them, so a name has to
 * change in both places. Define stores the record that the picture, the button, the prize lists
 * and the purchase then read. Purchase only sends the request; Update polls for the answer and
 * passes it to HandleResponse. CostOf serves both the balance check before a purchase and the
 * deduction after it.
 */
#include "store/ListingInfoBanner.h"

#include <cmath>
#include <limits>

#include "core/BannerController.h"
#include "core/Controller.h"
#include "core/PopupFrame.h"
#include "net/Intents.h"
#include "net/NETREK.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"
#include "store/NoListingIcon.h"
#include "store/StoreListing.h"

namespace {

// Adds a hidden form with a heading and a number of empty labels. The labels share one name so
// that Awake can collect them as a list; DefinePrizes makes the form visible for mystery listings
// only.
Node& PrizeForm(Node& card, const char* form, const char* title, const char* label, int labels) {
    Node& f = card.AddChild(ui::Panel(form, Style{.spacing = 4}));
    f.visible = false;
    f.AddChild(ui::Text(std::string(form) + "Title", title, 16, Colors::Text, Align::Start, true));
    for (int k = 0; k < labels; ++k) f.AddChild(ui::Text(label, "", 14, Colors::DarkGrey));
    return f;
}

}  // namespace

std::unique_ptr<Node> ListingInfoBanner::Template() {
    auto root = PopupFrame::Make("ListingInfoBanner");
    Node& card = PopupFrame::Card(*root);
    Node& picture = card.AddChild(ui::MakePicture("icon", 96, 96, Colors::White));
    picture.style.align = Align::Center;
    card.AddChild(ui::Title("textTitle", ""));
    card.AddChild(ui::Text("textPrice", "", 18, Colors::Primary, Align::Center, true));
    card.AddChild(ui::Text("textDelivery", "", 16, Colors::Muted, Align::Center));
    card.AddChild(ui::Text("textDescription", "", 16, Colors::DarkGrey));
    PrizeForm(card, "formTopPrizes", "Top prizes", "textTopPrizes", kTopPrizeLabels);
    PrizeForm(card, "formOtherPrizes", "Other prizes", "textOtherPrizes", kOtherPrizeLabels);
    // The action starts unusable: only a balance that covers the cost makes
    // it usable.
    Node& action = card.AddChild("buttonAction");
    Button& actionButton = action.SetWidget<Button>();
    actionButton.tint = Colors::Primary;
    actionButton.primary = true;
    actionButton.usable = false;
    action.style.rounding = 10;
    action.AddChild(ui::Text("textButtonAction", "Redeem", 16, Colors::OnPrimary, Align::Center, true));
    card.AddChild(ui::TonalButton("buttonViewListing", "Details"));
    card.AddChild(ui::OutlinedButton("buttonClose", "Close"));
    // Awake looks up these two components on the same node. Without NETREK, Purchase returns at
    // once; without BannerController, Close destroys the node directly.
    root->AddComponent<BannerController>();
    root->AddComponent<NETREK>();
    root->AddComponent<ListingInfoBanner>();
    return root;
}

// The range is checked while the value is still a double, because casting a double outside the
// 32-bit range is undefined behaviour. A price of 1.2345 with a coinValue of 1000 gives 1234.5 and
// so costs 1234.
std::int32_t ListingInfoBanner::CostOf(double price, std::int32_t coinValue) {
    // Comparisons with NaN are false, so the negated test below catches NaN as well; written as
    // product > max it would let NaN reach the cast.
    const double product = std::trunc(price * static_cast<double>(coinValue));
    // A price no balance can reach (or not a number) costs more than any balance.
    if (!(product <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        return std::numeric_limits<std::int32_t>::max();
    if (product < static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(product);
}

// The text "a,,b" gives "a", "" and "b", and a trailing comma adds an empty last item. Empty text
// gives one empty item, so the result is never an empty vector.
std::vector<std::string> ListingInfoBanner::SplitPrizes(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // For the last item comma is npos, and npos - start is still at least the remaining
        // length, so substr takes everything up to the end.
        items.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return items;
}

void ListingInfoBanner::Awake() {
    controller_ = Controller::Find(engine());
    banner_ = node().GetComponent<BannerController>();
    netrek = node().GetComponent<NETREK>();
    // Purchase dereferences this optional without a check, so Awake has to run before a purchase
    // can be sent.
    SV.emplace(StringValidator::For(engine().platform()));
    Node& root = node();
    textTitle = ui::Bind<Label>(root, "textTitle");
    textPrice = ui::Bind<Label>(root, "textPrice");
    textDelivery = ui::Bind<Label>(root, "textDelivery");
    textDescription = ui::Bind<Label>(root, "textDescription");
    icon = ui::Bind<Picture>(root, "icon");
    formTopPrizes = ui::Bind<Node>(root, "formTopPrizes");
    topPrizeNodes_ = ui::BindAll<Node>(root, "textTopPrizes");
    // The labels are kept in the same order as their nodes: DefinePrizes works on the nodes,
    // because visibility belongs to a node and not to its label.
    for (Node* n : topPrizeNodes_) textTopPrizes.push_back(n->As<Label>());
    formOtherPrizes = ui::Bind<Node>(root, "formOtherPrizes");
    otherPrizeNodes_ = ui::BindAll<Node>(root, "textOtherPrizes");
    for (Node* n : otherPrizeNodes_) textOtherPrizes.push_back(n->As<Label>());
    buttonAction = ui::Bind<Node>(root, "buttonAction");
    textButtonAction = ui::Bind<Label>(root, "textButtonAction");
    ui::OnClick(root, "buttonAction", [this] { Purchase(); });
    ui::OnClick(root, "buttonViewListing", [this] { ViewListing(); });
    ui::OnClick(root, "buttonClose", [this] {
        if (banner_) banner_->FadeOut();
    });
}

// The record is stored first because the three helpers called at the end read the member and not
// the argument. Without a controller the price is computed with a coinValue of 0.
void ListingInfoBanner::Define(const StoreClass::Listing& record) {
    listing = record;
    const std::int32_t coinValue = controller_ ? controller_->coinValue : 0;
    if (textTitle) textTitle->text = record.name;
    if (textPrice) textPrice->text = StoreListing::PriceLabel(record.price, coinValue);
    if (textDelivery) textDelivery->text = "Delivery: " + record.deliveryTime;
    if (textDescription) textDescription->text = record.description;
    DefineIcon();
    DefineActionButton();
    DefinePrizes();
}

void ListingInfoBanner::DefineIcon() {
    if (icon) icon->image = listing.spriteIcon.Get() ? listing.spriteIcon.Get() : NoListingIcon();
}

// Other listing types keep the template's "Redeem". A balance equal to the cost is enough: a price
// of 5 with a coinValue of 1000 costs 5000, so 5000 coins make the button usable and 4999 leave it
// as the template made it.
void ListingInfoBanner::DefineActionButton() {
    if (listing.type == "giftcode" && textButtonAction) textButtonAction->text = "Purchase";
    if (listing.type == "mystery" && textButtonAction) textButtonAction->text = "Open";
    if (!controller_ || !buttonAction) return;
    if (controller_->coins >= CostOf(listing.price, controller_->coinValue))
        if (auto* b = buttonAction->As<Button>()) b->usable = true;
}

// Other listing types return early and leave both forms hidden. Items fill the labels in order:
// "A,B,C" in the five top-prize labels fills the first three and hides the other two, while items
// beyond the last label are not shown.
void ListingInfoBanner::DefinePrizes() {
    if (listing.type != "mystery") return;
    const auto fill = [](Node* form, const std::vector<Node*>& labels, const std::string& text) {
        if (form) form->visible = true;
        const std::vector<std::string> items = SplitPrizes(text);
        for (std::size_t k = 0; k < labels.size(); ++k) {
            if (k >= items.size())
                labels[k]->visible = false;
            else if (auto* label = labels[k]->As<Label>())
                label->text = items[k];
        }
    };
    fill(formTopPrizes, topPrizeNodes_, listing.topPrizes);
    fill(formOtherPrizes, otherPrizeNodes_, listing.otherPrizes);
}

// The button is switched off before the request goes out, so a second tap does not order again
// while the answer is pending. The request names the listing by its id and carries no price.
void ListingInfoBanner::Purchase() {
    if (!controller_ || !netrek) return;
    ui::SetButton(buttonAction, false, "Please wait...");
    const Controller& c = *controller_;
    Intents::Send(*netrek, Intents::EndpointUrl(engine().platform().settings), Intents::Id::Purchase,
                  Intents::Purchase(*SV, c.userId, c.email, c.token, listing.id, c.countryName, c.countryCode));
}

void ListingInfoBanner::ViewListing() {
    if (!controller_) return;
    // The record is put in the controller before the switch, so it is in place whenever the
    // single-listing page starts.
    controller_->viewListing = listing;
    controller_->SwitchPage("viewListing");
}

// The picture is assigned only when it differs from the one shown, and at most one answer is taken
// per call. HandleResponse dereferences the controller without a check and depends on the test
// made here.
void ListingInfoBanner::Update() {
    // The card may still be downloading the picture when the popup opens.
    if (icon && listing.spriteIcon.Get() && icon->image != listing.spriteIcon.Get())
        icon->image = listing.spriteIcon.Get();
    if (!controller_ || !netrek) return;
    auto got = netrek->Take();
    if (got) HandleResponse(got->record.code, got->text);
}

void ListingInfoBanner::HandleResponse(const std::string& code, const std::string& text) {
    Controller& c = *controller_;
    if (code == "successPurchase") {
        // Lowers the local balance with the function that also decided whether the button was
        // usable, so both round the price the same way.
        c.coins -= CostOf(listing.price, c.coinValue);
        c.DisplayMessage("Purchase successful",
                         "You can track the status of your order in the Delivery Status section of the Store page.");
        c.SwitchPage("withdraw");
        c.updateTransactionsSwitch = true;
        // StoreCanvas::Start reads this flag, selects its second tab and clears the flag, so it
        // has to be set before that page's Start runs.
        c.openDeliveryStatusPanel = true;
        c.updatedDeliveryTime = 0;
        Close();
    } else if (code == "insufficientFunds") {
        c.DisplayMessage("Oops!", "Insufficient funds.");
        Close();
    } else {
        // The button stays "Please wait...": the user closes the popup.
        c.DisplayMessage("Error", "Unknown error. Restart the app. " + text);
    }
}

// Either branch can end the popup, so nothing in HandleResponse or Update touches its members
// after this call.
void ListingInfoBanner::Close() {
    if (banner_)
        banner_->OnClose();
    else
        engine().Destroy(node());
}
