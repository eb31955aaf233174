/*
 * Shows the started offers a page at a time on a fixed set of cards that are refilled, not
 * recreated. Start settles the statuses, fills the cards and requests their pictures; a page
 * change moves the window and repeats the last two steps, with both buttons disabled until Update
 * restores them. The records stay in the Controller, and the shared window ties each card to one
 * of them: slot k shows record firstOfferIndex + k.
 */
#include "offers/MyOffersCanvas.h"

#include <string_view>
#include <unordered_map>

#include "core/Controller.h"
#include "core/PageFrame.h"
#include "offers/NoImageIcon.h"
#include "offers/OfferInfoBanner.h"
#include "offers/OfferwallMyOffer.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/pictures/PictureLoader.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

// Awake looks the nodes up by the names given here, so a name changed here must change there too.
std::unique_ptr<Node> MyOffersCanvas::Template() {
    auto root = PageFrame::Make("MyOffersCanvas");
    Node& body = PageFrame::Body(*root);
    body.AddChild(ui::Title("textTitle", "My Offers"));
    body.AddChild(ui::Text("textSubtitle", "The offers you started, newest first. Tap one for its details.", 16,
                           Colors::Muted, Align::Center));
    Node& empty = body.AddChild(ui::Card("panelNoOffers"));
    empty.visible = false;
    empty.AddChild(ui::Text("textNoOffers", "No offers started yet", 18, Colors::Text, Align::Center, true));
    empty.AddChild(ui::Text("textNoOffersInfo", "Start an offer on one of the offer walls and follow its status here.",
                            16, Colors::DarkGrey, Align::Center));
    Node& scroll = body.AddChild(ui::MakeScrollbar("scrollbar"));
    scroll.style.fill = true;
    scroll.style.spacing = 14;
    Node& list = scroll.AddChild(ui::MakeVerticalLayout("panelOfferList", 0, 10));
    // All cards are created up front and stay hidden until DisplayOffers has a record for them.
    for (int k = 0; k < kSlots; ++k) list.AddChild(OfferwallMyOffer::Template()).visible = false;
    Node& buttons = scroll.AddChild(ui::Row("rowPageButtons"));
    buttons.AddChild(ui::TonalButton("buttonPreviousPage", "Previous Page")).visible = false;
    buttons.AddChild(ui::TonalButton("buttonNextPage", "Next Page"));
    // This picture is never shown itself; it only holds the image that ShowPlaceholder hands to
    // the cards.
    Node& placeholder = body.AddChild(ui::MakePicture("spriteNoImage", 56, 56));
    placeholder.visible = false;
    placeholder.As<Picture>()->image = NoImageIcon();
    root->AddComponent<PictureLoader>();
    root->AddComponent<MyOffersCanvas>();
    return root;
}

void MyOffersCanvas::Awake() {
    controller_ = Controller::Find(engine());
    pictures_ = node().GetComponent<PictureLoader>();
    offerInfoBanner = &OfferInfoBanner::Template;
    Node& root = node();
    objectOffers = ui::BindAll<OfferwallMyOffer>(root, "objectOffers");
    for (OfferwallMyOffer* card : objectOffers) card->myOffersCanvas = Weak<MyOffersCanvas>(*this);
    panelOfferList = ui::Bind<Node>(root, "panelOfferList");
    panelNoOffers = ui::Bind<Node>(root, "panelNoOffers");
    scrollbar = ui::Bind<Scrollbar>(root, "scrollbar");
    spriteNoImage = ui::Bind<Picture>(root, "spriteNoImage");
    buttonNextPage = ui::Bind<Node>(root, "buttonNextPage");
    buttonPreviousPage = ui::Bind<Node>(root, "buttonPreviousPage");
    ui::OnClick(root, "buttonNextPage", [this] { NextPage(); });
    ui::OnClick(root, "buttonPreviousPage", [this] { PreviousPage(); });
}

void MyOffersCanvas::Start() {
    if (!controller_) {
        engine().platform().log.Error("MyOffersCanvas: no controller");
        return;
    }
    window.Open();
    // The order matters: the statuses are settled before the cards are defined from the records,
    // and DisplayOffers clamps the window before its range drives the picture requests.
    CheckOffersCompletion(controller_->myOffers, controller_->transactions);
    DisplayOffers();
    SendImagesRequest();
}

void MyOffersCanvas::Update() {
    if (!controller_ || !buttonNextPage) return;
    const Button* next = buttonNextPage->As<Button>();
    // The state of the next button stands for both, as they are disabled together. The clock
    // counts whole seconds, so "> 1" needs a difference of 2: after a page change at 100 the
    // buttons return at 102.
    if (next && !next->usable && controller_->GetUnix() - lastPageChangeTime > 1) {
        ui::SetButton(buttonNextPage, true, "Next Page");
        ui::SetButton(buttonPreviousPage, true, "Previous Page");
    }
}

void MyOffersCanvas::CheckOffersCompletion(std::vector<OfferClass::Offer>& myOffers,
                                           const std::vector<OfferClass::Transaction>& transactions) {
    if (myOffers.empty()) return;
    // Records that share an id (two providers may use the same one) form a
    // chain; each id is decided by the first transaction, from the head,
    // that names it.
    constexpr std::size_t kEnd = static_cast<std::size_t>(-1);
    struct Chain {
        std::size_t first;
        bool decided = false;
    };
    std::unordered_map<std::string_view, Chain> byId;
    byId.reserve(myOffers.size());
    std::vector<std::size_t> next(myOffers.size(), kEnd);
    // Walking from the back and putting each earlier record in front keeps every chain in list
    // order. For the ids A, B, A: i = 2 starts chain A, i = 1 starts chain B, and i = 0 sets
    // next[0] = 2 and makes 0 the first of A.
    for (std::size_t i = myOffers.size(); i-- > 0;) {
        auto [it, inserted] = byId.try_emplace(myOffers[i].id, Chain{i});
        if (!inserted) {
            next[i] = it->second.first;
            it->second.first = i;
        }
    }
    // Counts undecided ids, not records: A, B, A starts at 2.
    std::size_t open = byId.size();
    // Statuses are written after the pass: the keys view the records' ids.
    std::vector<const std::string*> decided(myOffers.size(), nullptr);
    // With the ids A and B open and transactions naming B, A, B in that order, the first two
    // decide both ids and the loop stops before the third, older one.
    for (const OfferClass::Transaction& t : transactions) {
        auto it = byId.find(t.offerId);
        // Skipping a decided id keeps an older transaction from replacing the newer status.
        if (it == byId.end() || it->second.decided) continue;
        it->second.decided = true;
        // Only pointers into the transactions are kept, which is enough because that list does not
        // change before the statuses are copied below.
        for (std::size_t i = it->second.first; i != kEnd; i = next[i]) decided[i] = &t.status;
        if (--open == 0) break;
    }
    for (std::size_t i = 0; i < myOffers.size(); ++i)
        if (decided[i]) myOffers[i].status = *decided[i];
}

// Without a controller the list counts as empty, so the paging calls need no check of their own.
int MyOffersCanvas::Count() const {
    return controller_ ? static_cast<int>(controller_->myOffers.size()) : 0;
}

void MyOffersCanvas::DisplayOffers() {
    if (!controller_) return;
    const int n = Count();
    // The clamp has to come first: the slot checks, the next button and the empty panel below all
    // read the window as fitted to the current list length.
    window.ClampToList(n);
    for (int k = 0; k < static_cast<int>(objectOffers.size()); ++k) {
        OfferwallMyOffer& card = *objectOffers[static_cast<std::size_t>(k)];
        // On a last page that is only partly filled, the slots past the end are hidden and keep
        // their old content out of sight.
        const bool holds = window.SlotHolds(k);
        card.node().visible = holds;
        if (holds) card.Define(controller_->myOffers[static_cast<std::size_t>(window.firstOfferIndex + k)]);
    }
    if (buttonNextPage) buttonNextPage->visible = window.NextPageVisible(n);
    if (window.lastOfferIndexClamped == 0 && panelNoOffers) panelNoOffers->visible = true;
    RefreshCanvas();
}

void MyOffersCanvas::SendImagesRequest() {
    // With picture downloads turned off, the cards get neither a download nor a placeholder from
    // here.
    if (!controller_ || !controller_->downloadOfferImages) return;
    engine().platform().log.Debug("Sent images download request");
    const auto& myOffers = controller_->myOffers;
    for (int i = window.firstOfferIndex; i < window.ShownEnd(); ++i) {
        // The loader and the cards are addressed by slot, not by record: with firstOfferIndex 10,
        // record 13 goes to slot 3.
        const int slot = i - window.firstOfferIndex;
        // The test below looks for ".gif" anywhere in the address, so "a.gif?x=1" gets the
        // placeholder too.
        const std::string& address = myOffers[static_cast<std::size_t>(i)].photoUrl;
        // A GIF is never fetched, and an offer without an address has nothing to fetch.
        if (address.empty() || address.find(".gif") != std::string::npos)
            ShowPlaceholder(slot);
        else
            DownloadImage(address, slot);
    }
    RefreshCanvas();
}

void MyOffersCanvas::DownloadImage(const std::string& address, int slot) {
    // The slot is checked before the load starts, so the callback can index objectOffers directly;
    // the vector is filled in Awake and not resized afterwards in this class.
    if (!pictures_ || slot < 0 || slot >= static_cast<int>(objectOffers.size())) return;
    // The loader drops a result for a slot that has since been loaded again
    // or cleared, so a late picture never lands on another offer's card.
    pictures_->Load(static_cast<std::size_t>(slot), address,
                    [this, slot](Result<std::shared_ptr<const Image>> picture) {
                        if (picture) {
                            objectOffers[static_cast<std::size_t>(slot)]->SetImage(std::move(*picture));
                            return;
                        }
                        engine().platform().log.Debug("My Offers: the picture of slot " + std::to_string(slot) +
                                                      " was not loaded: " + picture.error().message);
                        ShowPlaceholder(slot);
                    });
}

// Uses the template's hidden picture if it was bound, and the drawn icon otherwise, so a card gets
// an image either way.
void MyOffersCanvas::ShowPlaceholder(int slot) {
    if (slot < 0 || slot >= static_cast<int>(objectOffers.size())) return;
    objectOffers[static_cast<std::size_t>(slot)]->SetImage(spriteNoImage ? spriteNoImage->image : NoImageIcon());
}

// The downloads are cancelled before the cards are emptied; the other way round, a result could
// still reach a card that was just cleared.
void MyOffersCanvas::ClearImages() {
    // Every slot, hidden ones too, so the previous window's pictures are
    // released and none of its downloads still lands.
    if (pictures_) pictures_->CancelAll();
    for (OfferwallMyOffer* card : objectOffers) card->UnsetImage();
}

void MyOffersCanvas::RefreshCanvas() {
    if (panelOfferList)
        if (auto* layout = panelOfferList->As<VerticalLayout>()) layout->Relayout();
}

void MyOffersCanvas::NextPage() {
    // The window moves first, because RefreshPageSettings redraws everything from it.
    window.NextPage(Count());
    if (scrollbar) scrollbar->value = 1;
    if (buttonPreviousPage) buttonPreviousPage->visible = true;
    RefreshPageSettings();
}

void MyOffersCanvas::PreviousPage() {
    // If the window did not move, nothing else happens: the buttons stay usable and no waiting
    // time starts.
    if (!window.PreviousPage(Count())) return;
    if (scrollbar) scrollbar->value = 1;
    if (window.page == 0 && buttonPreviousPage) buttonPreviousPage->visible = false;
    RefreshPageSettings();
}

// Redraws after the window has moved. The cards take their new records first, then the old
// pictures and downloads are dropped, and only then are new ones requested. Clearing after the
// request would cancel the downloads just started.
void MyOffersCanvas::RefreshPageSettings() {
    ui::SetButton(buttonNextPage, false, "Loading, please wait...");
    ui::SetButton(buttonPreviousPage, false, "Loading, please wait...");
    // Starts the waiting time that Update measures before it enables the buttons again.
    lastPageChangeTime = controller_ ? controller_->GetUnix() : 0;
    DisplayOffers();
    ClearImages();
    SendImagesRequest();
    RefreshCanvas();
}

Node* MyOffersCanvas::DisplayOfferInfo(const OfferClass::Offer& record) {
    if (!offerInfoBanner) return nullptr;
    // Joining the scene runs the popup's Awake, which binds buttonStartOffer and fills in the
    // record. That is why the button can be changed on the next line. Null is returned only when
    // no popup factory is set.
    Node& popup = engine().Instantiate(offerInfoBanner(record), Layer::Popup);
    if (auto* info = popup.GetComponent<OfferInfoBanner>()) ui::SetButton(info->buttonStartOffer, false, "Revoke");
    return &popup;
}
