/*
 * Asks the backend once, at start, for the whole transaction list and shows it a page at a time in
 * a fixed set of reused rows. Template builds the tree, Awake binds it by the same node names and
 * Start sends the request. Update then polls for the answer and passes its text through the `json`
 * member to LoadJSON. A new list and a page turn both end in DisplayOffers, which maps `window`
 * onto `transactions`. Turning a page sends nothing: the rows come from memory and the buttons are
 * merely held back for a moment.
 */
#include "admin/AdminDashboardCanvas.h"

#include "admin/AdminTransaction.h"
#include "admin/ProviderPlaceholder.h"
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

std::unique_ptr<Node> AdminDashboardCanvas::Template() {
    auto root = PageFrame::Make("AdminDashboardCanvas");
    Node& body = PageFrame::Body(*root);
    body.AddChild(ui::Title("textTitle", "Transactions"));
    body.AddChild(
        ui::Text("textSubtitle", "Every user's offer transactions, newest first.", 16, Colors::Muted, Align::Center));
    Node& notice = body.AddChild(ui::Card("panelNotice"));
    notice.visible = false;
    notice.AddChild(ui::Text("textNotice", "", 18, Colors::Text, Align::Center, true));
    Node& scroll = body.AddChild(ui::MakeScrollbar("scrollbar"));
    scroll.style.fill = true;
    scroll.style.spacing = 14;
    Node& list = scroll.AddChild(ui::MakeVerticalLayout("panelOfferList", 0, 8));
    // The rows are made once, up front and hidden; DisplayOffers refills them and switches their
    // visibility. They share one node name, which is how Awake collects them into a single list.
    for (int k = 0; k < kSlots; ++k) list.AddChild(AdminTransaction::Template()).visible = false;
    Node& buttons = scroll.AddChild(ui::Row("rowPageButtons"));
    buttons.AddChild(ui::TonalButton("buttonPreviousPage", "Previous Page")).visible = false;
    buttons.AddChild(ui::TonalButton("buttonNextPage", "Next Page")).visible = false;
    // The provider pictures the rows show; never drawn themselves.
    for (const ProviderPicture& p : kProviderPictures) {
        Node& sprite = body.AddChild(ui::MakePicture(p.node, 40, 40));
        sprite.visible = false;
        // A row copies its icon from here, so a row filled before the download has arrived still
        // gets a picture.
        sprite.As<Picture>()->image = ProviderPlaceholder();
    }
    // Awake looks up the loader and the request runner on the page's own root, so both have to sit
    // there beside the canvas component.
    root->AddComponent<PictureLoader>();
    root->AddComponent<NETREK>();
    root->AddComponent<AdminDashboardCanvas>();
    return root;
}

void AdminDashboardCanvas::Awake() {
    controller_ = Controller::Find(engine());
    netrek_ = node().GetComponent<NETREK>();
    pictures_ = node().GetComponent<PictureLoader>();
    SV.emplace(StringValidator::For(engine().platform()));
    Node& root = node();
    objectTransactions = ui::BindAll<AdminTransaction>(root, "objectTransactions");
    panelOfferList = ui::Bind<Node>(root, "panelOfferList");
    panelNotice = ui::Bind<Node>(root, "panelNotice");
    textNotice = ui::Bind<Label>(root, "textNotice");
    scrollbar = ui::Bind<Scrollbar>(root, "scrollbar");
    buttonNextPage = ui::Bind<Node>(root, "buttonNextPage");
    buttonPreviousPage = ui::Bind<Node>(root, "buttonPreviousPage");
    for (std::size_t i = 0; i < kProviderPictures.size(); ++i)
        sprites[i] = ui::Bind<Picture>(root, kProviderPictures[i].node);
    // The indices follow the order of kProviderPictures; reordering that table without this block
    // would give rows the wrong logos. Rows get a pointer to the shared Picture, not its image, so
    // a later download is within their reach.
    for (AdminTransaction* row : objectTransactions) {
        row->spriteAdgatemedia = sprites[0];
        row->spriteAdgem = sprites[1];
        row->spriteOffertoro = sprites[2];
        row->spritePollfish = sprites[3];
        row->spriteAyet = sprites[4];
    }
    ui::OnClick(root, "buttonNextPage", [this] { NextPage(); });
    ui::OnClick(root, "buttonPreviousPage", [this] { PreviousPage(); });
}

void AdminDashboardCanvas::Start() {
    if (!controller_) {
        engine().platform().log.Error("AdminDashboardCanvas: no controller");
        return;
    }
    unix = controller_->GetUnix();
    window.Open();
    LoadProviderPictures();
    SendOffersRequest();
}

void AdminDashboardCanvas::Update() {
    if (!controller_) return;
    unix = controller_->GetUnix();
    if (netrek_)
        if (auto got = netrek_->Take()) {
            // LoadJSON takes no argument and reads the member, so the text has to be stored before
            // the call.
            json = std::move(got->text);
            LoadJSON();
        }
    const Button* next = buttonNextPage ? buttonNextPage->As<Button>() : nullptr;
    // The clock counts whole seconds, so the hold lasts between one and two real seconds: after a
    // change at 100, 101 gives a difference of 1 and keeps waiting, 102 gives 2 and releases. The
    // next button stands for both, because RefreshPageSettings disables them together.
    if (next && !next->usable && unix - lastPageChangeTime > 1) {
        ui::SetButton(buttonNextPage, true, "Next Page");
        ui::SetButton(buttonPreviousPage, true, "Previous Page");
    }
}

void AdminDashboardCanvas::SendOffersRequest() {
    // Without a runner or a validator no request goes out, and the page stays without rows and
    // without a notice.
    if (!netrek_ || !SV) return;
    const Platform& platform = engine().platform();
    Intents::Send(*netrek_, Intents::EndpointUrl(platform.settings), Intents::Id::Test,
                  Intents::Test(*SV, platform.settings.admin.access_code));
}

void AdminDashboardCanvas::LoadProviderPictures() {
    if (!pictures_) return;
    const std::string& base = engine().platform().settings.backend.base_url;
    for (std::size_t i = 0; i < kProviderPictures.size(); ++i) {
        const std::string url = base + "/img/" + kProviderPictures[i].file + ".png";
        // The index serves as the loader's slot, the table entry and the position in `sprites`, so
        // the callback needs nothing else to find its target.
        pictures_->Load(i, url, [this, i](Result<std::shared_ptr<const Image>> picture) {
            // A failure keeps the placeholder the sprite starts with.
            if (!picture) {
                engine().platform().log.Debug(std::string("Admin dashboard: ") + kProviderPictures[i].node +
                                              " was not loaded: " + picture.error().message);
                return;
            }
            if (sprites[i]) sprites[i]->image = std::move(*picture);
            // Visible rows copied the old image when they were filled and must copy again. Hidden
            // rows can wait, since Define sets the icon when they are next used.
            for (AdminTransaction* row : objectTransactions)
                if (row->node().visible) row->SetProviderIcon();
        });
    }
}

void AdminDashboardCanvas::LoadJSON() {
    // The status word is not consulted: an answer counts as refused when it
    // is no response record or its `data` is not a list.
    auto envelope = json::ReadObject<NETREK::Response>(json);
    // `data` is still raw JSON text here, so its first character tells a list from an object or a
    // plain message. The empty test must come first, because front() on an empty string is
    // undefined.
    if (!envelope || envelope->data.empty() || envelope->data.front() != '[') {
        engine().platform().log.Debug("Admin dashboard: no transactions list in the answer" +
                                      (envelope ? " (" + envelope->code + ")" : std::string()));
        // The old list goes before DisplayOffers runs, so that no earlier rows remain under the
        // notice.
        transactions.clear();
        ShowNotice(kAccessDenied);
        DisplayOffers();
        return;
    }
    auto list = json::ReadArray<Transaction>(envelope->data);
    // Text that begins like a list can still fail to parse; the user sees the same notice as for a
    // refusal, and the log tells the two apart.
    if (!list) {
        engine().platform().log.Debug("Admin dashboard: the transactions list was not read: " + list.error().message);
        transactions.clear();
        ShowNotice(kAccessDenied);
        DisplayOffers();
        return;
    }
    transactions = std::move(*list);
    // Zero payouts are dropped before anything is counted, so they take up no slots: payouts of
    // 50, 0 and -20 leave two rows. Deductions stay. A list of nothing but zeros ends as empty and
    // gets the "No transactions" notice.
    std::erase_if(transactions, [](const Transaction& t) { return t.payout == 0; });
    ShowNotice(transactions.empty() ? kNoTransactions : nullptr);
    DisplayOffers();
}

// A null text hides the panel and empties the label.
void AdminDashboardCanvas::ShowNotice(const char* text) {
    if (panelNotice) panelNotice->visible = text != nullptr;
    if (textNotice) textNotice->text = text ? text : "";
}

void AdminDashboardCanvas::DisplayOffers() {
    const int n = Count();
    // The list may have become shorter since the last call, so the window is fitted to it before
    // firstOfferIndex is used for indexing.
    window.ClampToList(n);
    for (int k = 0; k < static_cast<int>(objectTransactions.size()); ++k) {
        AdminTransaction& row = *objectTransactions[static_cast<std::size_t>(k)];
        const bool holds = window.SlotHolds(k);
        row.node().visible = holds;
        // With firstOfferIndex at 30, slot 4 shows transactions[34].
        if (holds) row.Define(transactions[static_cast<std::size_t>(window.firstOfferIndex + k)]);
    }
    // The previous button is not handled here; NextPage reveals it and PreviousPage hides it again
    // on page 0.
    if (buttonNextPage) buttonNextPage->visible = window.NextPageVisible(n);
    RefreshCanvas();
}

void AdminDashboardCanvas::RefreshCanvas() {
    if (panelOfferList)
        if (auto* layout = panelOfferList->As<VerticalLayout>()) layout->Relayout();
}

void AdminDashboardCanvas::NextPage() {
    window.NextPage(Count());
    if (scrollbar) scrollbar->value = 1;
    if (buttonPreviousPage) buttonPreviousPage->visible = true;
    RefreshPageSettings();
}

void AdminDashboardCanvas::PreviousPage() {
    // The scroll position stays where it is.
    if (!window.PreviousPage(Count())) return;
    if (window.page == 0 && buttonPreviousPage) buttonPreviousPage->visible = false;
    RefreshPageSettings();
}

// The new rows appear at once, while both buttons show the waiting text until Update releases
// them. The hold is measured from `unix` as last read from the controller, the same value Update
// compares with.
void AdminDashboardCanvas::RefreshPageSettings() {
    ui::SetButton(buttonNextPage, false, "Loading, please wait...");
    ui::SetButton(buttonPreviousPage, false, "Loading, please wait...");
    lastPageChangeTime = unix;
    DisplayOffers();
}
