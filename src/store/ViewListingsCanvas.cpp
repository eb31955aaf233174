/*
 * Shows the listings of the type named by the controller's viewListings word in a fixed row of
 * prebuilt cards. Start either draws the list cached in the controller or sends a request; Update
 * later takes the answer, and LoadListings stores it in that cache and redraws. CachedList and
 * CachedTime pick the storage by type, so each type ages on its own. Awake has to run first,
 * because it binds the cards and creates the validator that the request needs.
 */
#include "store/ViewListingsCanvas.h"

#include <algorithm>

#include "core/Controller.h"
#include "core/PageFrame.h"
#include "net/Intents.h"
#include "net/NETREK.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/json/JsonRecord.h"
#include "platform/pictures/PictureLoader.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"
#include "store/ListingInfoBanner.h"
#include "store/StoreListing.h"

std::unique_ptr<Node> ViewListingsCanvas::Template() {
    auto root = PageFrame::Make("ViewListingsCanvas");
    Node& body = PageFrame::Body(*root);
    body.AddChild(ui::Title("textPanelListingsTitle", "Listings"));
    Node& scroll = body.AddChild(ui::MakeScrollbar("scrollbar"));
    scroll.style.fill = true;
    Node& list = scroll.AddChild(ui::MakeVerticalLayout("panelListings", 0, 10));
    // The slots stay hidden until a list fills them.
    for (int k = 0; k < kSlots; ++k) list.AddChild(StoreListing::Template()).visible = false;
    root->AddComponent<NETREK>().customResponseHandling = true;
    root->AddComponent<PictureLoader>();
    root->AddComponent<ViewListingsCanvas>();
    return root;
}

std::string_view ViewListingsCanvas::TitleOf(std::string_view type) {
    if (type == "withdraw") return "Payment options";
    if (type == "giftcode") return "Gift Code listings";
    if (type == "mystery") return "Mystery Box listings";
    if (type == "game") return "Game listings";
    return {};
}

void ViewListingsCanvas::Awake() {
    controller_ = Controller::Find(engine());
    netrek = node().GetComponent<NETREK>();
    pictures = node().GetComponent<PictureLoader>();
    SV.emplace(StringValidator::For(engine().platform()));
    Node& page = node();
    objectListings = ui::BindAll<StoreListing>(page, "objectListings");
    // Each card gets a weak reference back to this page and its own index. DisplayListings uses
    // the same index, so the card with slot k shows listings[k].
    for (std::size_t k = 0; k < objectListings.size(); ++k) {
        objectListings[k]->viewListingsCanvas = Weak<ViewListingsCanvas>(*this);
        objectListings[k]->slot = k;
    }
    textPanelListingsTitle = ui::Bind<Label>(page, "textPanelListingsTitle");
    panelListings = ui::Bind<Node>(page, "panelListings");
}

void ViewListingsCanvas::Start() {
    if (!controller_) {
        engine().platform().log.Error("ViewListingsCanvas: no controller");
        return;
    }
    Refresh();
    // Null means the type is outside the four: nothing is requested, and DisplayListings runs with
    // whatever listings already holds.
    std::int32_t* time = CachedTime();
    if (!time) {
        DisplayListings();
        return;
    }
    const std::int32_t now = controller_->GetUnix();
    // With a stamp of 1000, a visit at 1239 gives 239 and draws the cache, while one at 1240 gives
    // 240 and sends a new request.
    if (now - *time < kCacheSeconds) {
        DisplayListings();
        return;
    }
    // Stamped before any answer: a lost answer is not asked again until the
    // cache time has passed.
    *time = now;
    // Nothing is drawn on this path. The cards stay hidden, as Template left them, until Update
    // receives the answer.
    SendListingRequest();
}

void ViewListingsCanvas::Update() {
    if (!controller_ || !netrek) return;
    auto got = netrek->Take();
    if (!got) return;
    auto parsed = json::ReadObject<StoreClass::Root>(got->text);
    // Text that does not parse replaces root with a fresh one, so the data of an earlier answer
    // cannot be taken for this one.
    root = parsed ? std::move(*parsed) : StoreClass::Root{};
    if (root.code == "rListingsReceived")
        LoadListings();
    else
        controller_->DisplayMessage("Error", "Unexpected server response. Restart the app. " + got->text);
}

void ViewListingsCanvas::Refresh() {
    if (!controller_ || !textPanelListingsTitle) return;
    const std::string_view title = TitleOf(controller_->viewListings);
    // For an unknown type the label keeps its present text, which is "Listings" from Template at
    // first.
    if (!title.empty()) textPanelListingsTitle->text = std::string(title);
}

void ViewListingsCanvas::SendListingRequest() {
    if (!controller_ || !netrek) return;
    Intents::Send(*netrek, Intents::EndpointUrl(engine().platform().settings), Intents::Id::GetStoreListings,
                  Intents::GetStoreListings(*SV, controller_->viewListings));
}

void ViewListingsCanvas::LoadListings() {
    // The cache has to be written before DisplayListings, which copies its list from there and not
    // from root. The type is looked up when the answer arrives, so viewListings must still name
    // the type that was requested.
    if (std::vector<StoreClass::Listing>* cached = CachedList()) *cached = root.data;
    DisplayListings();
    RefreshCanvas();
}

void ViewListingsCanvas::DisplayListings() {
    if (const std::vector<StoreClass::Listing>* cached = CachedList()) listings = *cached;
    // Walks the cards, not the listings: 3 listings show slots 0 to 2 and hide the rest, and of 12
    // listings on ten cards the last two are left out. A hidden card is not redefined and keeps
    // its former content.
    for (std::size_t k = 0; k < objectListings.size(); ++k) {
        StoreListing& card = *objectListings[k];
        const bool holds = k < listings.size();
        card.node().visible = holds;
        if (!holds) continue;
        card.Define(listings[k]);
        card.GetIcon();
    }
}

void ViewListingsCanvas::RefreshCanvas() {
    if (panelListings)
        if (auto* layout = panelListings->As<VerticalLayout>()) layout->Relayout();
}

// The popup is handed over to the engine, so the returned pointer does not own it. The banner is
// filled only after it has been instantiated on the popup layer.
Node* ViewListingsCanvas::CreateListingInfoBanner(const StoreClass::Listing& listing) {
    Node& popup = engine().Instantiate(ListingInfoBanner::Template(), Layer::Popup);
    if (auto* banner = popup.GetComponent<ListingInfoBanner>()) banner->Define(listing);
    return &popup;
}

// The pointer leads into the controller's own state, so LoadListings changes the shared cache by
// writing through it.
std::vector<StoreClass::Listing>* ViewListingsCanvas::CachedList() const {
    if (!controller_) return nullptr;
    Controller& c = *controller_;
    const std::string& type = c.viewListings;
    if (type == "withdraw") return &c.withdrawStoreListings;
    if (type == "giftcode") return &c.giftcodeStoreListings;
    if (type == "mystery") return &c.mysteryStoreListings;
    if (type == "game") return &c.gameStoreListings;
    return nullptr;
}

// Has to know the same words as CachedList. A type found only here would be requested, but its
// answer would have no list to go to.
std::int32_t* ViewListingsCanvas::CachedTime() const {
    if (!controller_) return nullptr;
    Controller& c = *controller_;
    const std::string& type = c.viewListings;
    if (type == "withdraw") return &c.updatedWithdrawStoreTime;
    if (type == "giftcode") return &c.updatedGiftcodeStoreTime;
    if (type == "mystery") return &c.updatedMysteryStoreTime;
    if (type == "game") return &c.updatedGameStoreTime;
    return nullptr;
}
