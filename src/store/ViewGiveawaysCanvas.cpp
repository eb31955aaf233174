/*
 * Fetches the giveaways, keeps them in the controller and shows them in a fixed set of cards.
 * Start either displays the kept list or sends a request, whose answer Update parses and
 * LoadGiveaways stores. Both paths end in DisplayGiveaways, which reads only the controller's
 * list. One slot number ties together a card, its list entry and its picture load, so the three
 * have to stay aligned.
 */
#include "store/ViewGiveawaysCanvas.h"

#include "core/Controller.h"
#include "core/PageFrame.h"
#include "net/Intents.h"
#include "net/NETREK.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/json/JsonRecord.h"
#include "platform/pictures/PictureLoader.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"
#include "store/GiveawayInfoBanner.h"
#include "store/GiveawayListing.h"
#include "store/GiveawayNoImageIcon.h"

std::unique_ptr<Node> ViewGiveawaysCanvas::Template() {
    auto root = PageFrame::Make("ViewGiveawaysCanvas");
    Node& body = PageFrame::Body(*root);
    body.AddChild(ui::Title("textPanelGiveawaysTitle", "Giveaways"));
    body.AddChild(ui::Text("textSubtitle", "Enter a draw with your coins. Tap a giveaway for its details.", 16,
                           Colors::Muted, Align::Center));
    Node& scroll = body.AddChild(ui::MakeScrollbar("scrollbar"));
    scroll.style.fill = true;
    Node& list = scroll.AddChild(ui::MakeVerticalLayout("panelListings", 0, 10));
    // The cards are created once and hidden; DisplayGiveaways only fills and shows them, so
    // entries beyond the twentieth are not displayed.
    for (int k = 0; k < kSlots; ++k) list.AddChild(GiveawayListing::Template()).visible = false;
    root->AddComponent<NETREK>().customResponseHandling = true;
    root->AddComponent<PictureLoader>();
    root->AddComponent<ViewGiveawaysCanvas>();
    return root;
}

void ViewGiveawaysCanvas::Awake() {
    controller_ = Controller::Find(engine());
    netrek = node().GetComponent<NETREK>();
    pictures_ = node().GetComponent<PictureLoader>();
    SV.emplace(StringValidator::For(engine().platform()));
    giveawayInfoBanner = &GiveawayInfoBanner::Template;
    Node& page = node();
    panelListings = ui::Bind<Node>(page, "panelListings");
    objectListings = ui::BindAll<GiveawayListing>(page, "objectListings");
    // Each card needs its page and slot before DisplayGiveaways calls GetIcon, because the picture
    // is requested through the page by slot number.
    for (std::size_t k = 0; k < objectListings.size(); ++k) {
        objectListings[k]->viewGiveawayCanvas = Weak<ViewGiveawaysCanvas>(*this);
        objectListings[k]->slot = static_cast<int>(k);
    }
}

void ViewGiveawaysCanvas::Start() {
    if (!controller_) {
        engine().platform().log.Error("ViewGiveawaysCanvas: no controller");
        return;
    }
    Controller& c = *controller_;
    // With a stamp of 1000 the kept list is used up to 1179, a difference of 179; at 1180 the
    // difference is 180 and a new request goes out.
    if (c.GetUnix() - c.updatedGiveawayTime < kCacheSeconds) {
        DisplayGiveaways();
        return;
    }
    // Stamped before any answer: a page opened again while the request is out
    // does not send a second one.
    c.updatedGiveawayTime = c.GetUnix();
    SendListingRequest();
}

// An answer counts only if it parses and also carries the expected code. A parse failure is logged
// as well, and both kinds of failure show the user the same message.
void ViewGiveawaysCanvas::Update() {
    if (!controller_ || !netrek) return;
    auto got = netrek->Take();
    if (!got) return;
    auto parsed = json::ReadObject<StoreClass::GiveawayRoot>(got->text);
    if (parsed && parsed->code == "rGiveawaysReceived") {
        root = std::move(*parsed);
        LoadGiveaways();
        return;
    }
    if (!parsed)
        engine().platform().log.Debug("Giveaways: the answer is not a giveaway list: " + parsed.error().message);
    controller_->DisplayMessage("Error", "Unexpected server response. Restart the app. " + got->text);
}

void ViewGiveawaysCanvas::SendListingRequest() {
    if (!netrek) return;
    Intents::Send(*netrek, Intents::EndpointUrl(engine().platform().settings), Intents::Id::GetGiveawayListings,
                  Intents::GetGiveawayListings(*SV));
}

void ViewGiveawaysCanvas::LoadGiveaways() {
    if (!controller_) return;
    // The data is copied, so the list in the controller stays available to the next visit after
    // this page and its root are gone.
    controller_->giveawayListings = root.data;
    DisplayGiveaways();
}

void ViewGiveawaysCanvas::DisplayGiveaways() {
    if (!controller_) return;
    // This is a reference to the controller's own list, so the index written below is kept there
    // too. It is set before Define so that the record given to the card already carries it.
    auto& list = controller_->giveawayListings;
    for (std::size_t k = 0; k < objectListings.size(); ++k) {
        GiveawayListing& card = *objectListings[k];
        if (k < list.size()) {
            list[k].index = static_cast<std::int32_t>(k);
            card.node().visible = true;
            card.Define(list[k]);
            card.GetIcon();
        } else {
            // Drops a load still pending for a slot that is now empty. With three entries, slots 0
            // to 2 are filled and slots 3 to 19 are cancelled and hidden.
            if (pictures_) pictures_->Cancel(k);
            card.node().visible = false;
        }
    }
    // Cards may have just been shown or hidden, so the layout is recomputed after the loop, once
    // for all of them.
    RefreshCanvas();
}

void ViewGiveawaysCanvas::RefreshCanvas() {
    if (panelListings)
        if (auto* layout = panelListings->As<VerticalLayout>()) layout->Relayout();
}

// The engine receives ownership of the popup; the returned pointer only refers to it and must not
// be deleted.
Node* ViewGiveawaysCanvas::CreateGiveawayInfoBanner(const StoreClass::Giveaway& record) {
    if (!giveawayInfoBanner) return nullptr;
    Node& popup = engine().Instantiate(giveawayInfoBanner(record), Layer::Popup);
    return &popup;
}

void ViewGiveawaysCanvas::DownloadImage(const std::string& url, int slot) {
    // The slot is checked as a signed number before the casts below, since -1 cast to std::size_t
    // would become a huge index.
    if (!pictures_ || slot < 0 || slot >= static_cast<int>(objectListings.size())) return;
    pictures_->Load(static_cast<std::size_t>(slot), url, [this, slot](Result<std::shared_ptr<const Image>> picture) {
        // The card is looked up by slot when the result arrives, so the callback depends on this
        // page and its card list still existing then.
        GiveawayListing& card = *objectListings[static_cast<std::size_t>(slot)];
        if (picture) {
            card.SetImage(std::move(*picture));
            return;
        }
        engine().platform().log.Debug("Giveaways: the picture of slot " + std::to_string(slot) +
                                      " was not loaded: " + picture.error().message);
        // Only the card shows the placeholder: the record keeps no picture,
        // so a later visit tries again.
        if (card.icon) card.icon->image = GiveawayNoImageIcon();
    });
}
