/*
 * Drives the chest page from the chest type the controller holds. Refresh sets texts and button
 * for that kind, then shows the controller's cached prizes or requests them. Update passes each
 * answer to HandleResponse, which caches and shows a prize list, or books an opened chest, raises
 * the win popup and refreshes the page. Row k, prize k of chestData and the loader's slot k belong
 * together. Awake must run first, as it binds the widgets and fills the pictures and descriptions
 * that Refresh uses.
 */
#include "rewards/ChestInfoCanvas.h"

#include <array>

#include <fmt/format.h>

#include "core/Controller.h"
#include "core/NavButton.h"
#include "core/PageFrame.h"
#include "net/Intents.h"
#include "net/NETREK.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/json/JsonRecord.h"
#include "platform/pictures/PictureLoader.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"
#include "rewards/ChestIcons.h"
#include "rewards/ChestItemBanner.h"
#include "rewards/ChestKinds.h"
#include "rewards/ChestWinBanner.h"

namespace {

// Links a chest type to the page's own fields through pointers to members, so the table can be
// constant and is applied to a page with this->*.
struct KindAssets {
    std::string_view type;
    std::shared_ptr<const Image> ChestInfoCanvas::*sprite;
    std::string ChestInfoCanvas::*description;
};

constexpr std::array kAssets{
    KindAssets{"WoodChest", &ChestInfoCanvas::spriteWoodChest, &ChestInfoCanvas::descriptionWoodChest},
    KindAssets{"IronChest", &ChestInfoCanvas::spriteIronChest, &ChestInfoCanvas::descriptionIronChest},
    KindAssets{"BronzeChest", &ChestInfoCanvas::spriteBronzeChest, &ChestInfoCanvas::descriptionBronzeChest},
    KindAssets{"SilverChest", &ChestInfoCanvas::spriteSilverChest, &ChestInfoCanvas::descriptionSilverChest},
    KindAssets{"GoldChest", &ChestInfoCanvas::spriteGoldChest, &ChestInfoCanvas::descriptionGoldChest},
};

// Matches on the type text. A kind added to ChestKinds needs a row in kAssets too, or it gets the
// first row's picture and description.
const KindAssets& AssetsOf(const ChestKind& kind) {
    for (const KindAssets& a : kAssets)
        if (a.type == kind.type) return a;
    return kAssets.front();  // every kind has a row above
}

// A button whose label carries a name of its own ("textButtonAction").
std::unique_ptr<Node> NamedLabelButton(std::string name, std::string labelName) {
    auto n = std::make_unique<Node>(std::move(name));
    n->SetWidget<Button>().tint = Colors::Primary;
    n->style.rounding = 10;
    n->AddChild(ui::Text(std::move(labelName), "", 16, Colors::OnPrimary, Align::Center, true));
    return n;
}

}  // namespace

std::unique_ptr<Node> ChestInfoCanvas::Template() {
    auto root = PageFrame::Make("ChestInfoCanvas");
    Node& body = PageFrame::Body(*root);
    body.AddChild(ui::Title("textPageTitle", ""));

    Node& chest = body.AddChild(ui::Card("panelChest"));
    Node& icon = chest.AddChild(ui::MakePicture("imageChestIcon", 128, 128, Colors::White));
    icon.style.align = Align::Center;
    chest.AddChild(ui::Text("textChestTitle", "", 20, Colors::Text, Align::Center, true));
    chest.AddChild(ui::Text("textChestDescription", "", 16, Colors::DarkGrey, Align::Center));
    chest.AddChild(NamedLabelButton("buttonAction", "textButtonAction"));

    body.AddChild(ui::Text("textPrizesTitle", "Possible prizes", 18, Colors::Text, Align::Start, true));
    Node& list = body.AddChild(ui::MakeVerticalLayout("panelItemsList", 0, 8));
    // Each row is named "items", the name under which Awake collects them all.
    for (int k = 0; k < kItemRows; ++k) list.AddChild(ChestItemBanner::Template());
    body.AddChild(ui::LinkButton("navCoins", "Back to Earn")).AddComponent<NavButton>("coins");

    root->AddComponent<NETREK>().customResponseHandling = true;
    root->AddComponent<PictureLoader>();
    root->AddComponent<ChestInfoCanvas>().winBannerTemplate = &ChestWinBanner::Template;
    return root;
}

void ChestInfoCanvas::Awake() {
    controller_ = Controller::Find(engine());
    SV.emplace(StringValidator::For(engine().platform()));
    netrek = node().GetComponent<NETREK>();
    loader_ = node().GetComponent<PictureLoader>();

    Node& root = node();
    panelItemsList = ui::Bind<Node>(root, "panelItemsList");
    itemsLayout_ = ui::Bind<VerticalLayout>(root, "panelItemsList");
    items = ui::BindAll<ChestItemBanner>(root, "items");
    buttonAction = ui::OnClick(root, "buttonAction", [this] { Action(); });
    textButtonAction = ui::Bind<Label>(root, "textButtonAction");
    textPageTitle = ui::Bind<Label>(root, "textPageTitle");
    textChestTitle = ui::Bind<Label>(root, "textChestTitle");
    textChestDescription = ui::Bind<Label>(root, "textChestDescription");
    imageChestIcon = ui::Bind<Picture>(root, "imageChestIcon");

    // Has to be done before Start, whose Refresh already reads the picture and description of the
    // current kind.
    for (const ChestKind& kind : ChestKinds()) {
        const KindAssets& a = AssetsOf(kind);
        this->*(a.sprite) = MakeChestIcon(kind.type);
        this->*(a.description) = std::string(kind.description);
    }
}

void ChestInfoCanvas::Start() {
    if (!controller_) {
        engine().platform().log.Error("ChestInfoCanvas: no controller");
        return;
    }
    Refresh();
}

const std::shared_ptr<const Image>& ChestInfoCanvas::SpriteOf(const ChestKind& kind) const {
    return this->*(AssetsOf(kind).sprite);
}

const std::string& ChestInfoCanvas::DescriptionOf(const ChestKind& kind) const {
    return this->*(AssetsOf(kind).description);
}

// Brings the page in line with the controller, at the start and after each opened chest. It
// enables the button first, which undoes the lock that Action sets when it sends an unlock
// request.
void ChestInfoCanvas::Refresh() {
    if (!controller_) return;
    Controller& c = *controller_;
    hasChest = false;
    if (buttonAction) buttonAction->usable = true;

    const ChestKind* kind = FindChestKind(c.cChestType);
    // An unknown type leaves texts, picture and rows as they were, sends no request and keeps
    // hasChest false.
    if (!kind) return;
    const std::int32_t count = c.*(kind->count);
    std::string action;
    if (count <= 0) {
        action = std::string(kind->actionWithoutChest);
    } else {
        hasChest = true;
        // The prefix ends in an open bracket that is closed here: "Unlock Wood Chest (" with a
        // count of 3 becomes "Unlock Wood Chest (3)".
        action = fmt::format("{}{})", kind->actionPrefix, count);
    }
    if (textButtonAction) textButtonAction->text = std::move(action);
    if (imageChestIcon) imageChestIcon->image = SpriteOf(*kind);
    if (textPageTitle) textPageTitle->text = std::string(kind->displayName);
    if (textChestTitle) textChestTitle->text = std::string(kind->displayName);
    if (textChestDescription) textChestDescription->text = DescriptionOf(*kind);

    const std::vector<Datum>& cached = c.*(kind->cachedItems);
    // An empty cache counts as not fetched yet, so a kind whose list came back without prizes is
    // requested again at the next Refresh.
    if (cached.empty()) {
        SendChestItemsRequest();
    } else {
        chestData = cached;
        DisplayItems();
    }
}

void ChestInfoCanvas::Update() {
    if (!controller_ || !netrek) return;
    // At most one answer is handled per update; without one the page stays as it is.
    if (auto got = netrek->Take()) HandleResponse(got->text);
}

void ChestInfoCanvas::HandleResponse(const std::string& text) {
    Controller& c = *controller_;
    json = text;
    auto root = json::ReadObject<Root>(json);
    if (!root) {
        engine().platform().log.Debug("ChestInfoCanvas: the answer is not a chest record: " + root.error().message);
        return;
    }
    if (root->code == "successChestItems") {
        StoreReceivedItems(root->data);
    } else if (root->code == "successChestOpen") {
        // Both values are stored before CreateWinBanner, which reads them to choose the popup's
        // text.
        winId = root->winId;
        winCoins = root->winCoins;
        c.coins += winCoins;
        // Comes before Refresh, which may replace chestData, the list where the popup looks up the
        // prize.
        CreateWinBanner();
        if (const ChestKind* kind = FindChestKind(c.cChestType)) c.*(kind->count) -= 1;
        // Saved at once: after a crash the opened chest must not come back
        // before the next update check corrects the count.
        c.Save();
        // Runs after the count has dropped, so the button shows the new number. Going from 1 to 0
        // clears hasChest and turns the label into the kind's text for having no chest.
        Refresh();
    }
    // Any other word: nothing.
}

void ChestInfoCanvas::SendChestItemsRequest() {
    if (!controller_ || !netrek) return;
    Intents::Send(*netrek, Intents::EndpointUrl(engine().platform().settings), Intents::Id::GetChestInfo,
                  Intents::GetChestInfo(*SV, controller_->cChestType));
}

void ChestInfoCanvas::StoreReceivedItems(const std::vector<Datum>& _data) {
    chestData = _data;
    // Also kept in the controller, so that a later Refresh for this kind can show the prizes
    // without a request.
    if (const ChestKind* kind = FindChestKind(controller_->cChestType)) controller_->*(kind->cachedItems) = chestData;
    DisplayItems();
}

void ChestInfoCanvas::DisplayItems() {
    // Every prize gets a row: a list longer than the template's rows grows it.
    while (items.size() < chestData.size() && panelItemsList) {
        Node& row = panelItemsList->AddChild(ChestItemBanner::Template());
        ChestItemBanner* banner = row.GetComponent<ChestItemBanner>();
        // Without this break a row lacking the component would keep the loop running forever,
        // since items would not grow.
        if (!banner) break;
        items.push_back(banner);
    }
    // The rows may be fewer than the prizes if adding one failed, so the shorter list sets the
    // limit for both indexes.
    const std::size_t shown = std::min(items.size(), chestData.size());
    for (std::size_t k = 0; k < shown; ++k) {
        // Define goes first because it clears the picture when the address changes; run after the
        // download, it could wipe the new picture.
        items[k]->Define(chestData[k]);
        items[k]->node().visible = true;
        DownloadImage(chestData[k].imageUrl, k);
    }
    // Spare rows are hidden, not removed, and serve again for a longer list: after 8 prizes, a
    // list of 4 hides rows 4 to 7. Their downloads are cancelled as well, since nobody would see
    // the pictures.
    for (std::size_t k = shown; k < items.size(); ++k) {
        if (loader_) loader_->Cancel(k);
        items[k]->node().visible = false;
    }
    RefreshCanvas();
}

void ChestInfoCanvas::DownloadImage(const std::string& url, std::size_t offerNumber) {
    if (!loader_ || offerNumber >= items.size()) return;
    // A prize without an address still has to cancel the row's earlier download, or the previous
    // prize's picture could turn up beside it.
    if (url.empty()) {
        loader_->Cancel(offerNumber);
        return;
    }
    // The callback keeps the row's index, not a pointer to the row, and checks it against items
    // again when the picture arrives.
    loader_->Load(offerNumber, url, [this, offerNumber](Result<std::shared_ptr<const Image>> picture) {
        // After a failure the row keeps what Define left there: the earlier picture if the address
        // is unchanged, otherwise none.
        if (!picture) {
            engine().platform().log.Debug("ChestInfoCanvas: a prize picture was not loaded: " +
                                          picture.error().message);
            return;
        }
        if (offerNumber < items.size()) items[offerNumber]->SetImage(std::move(*picture));
    });
}

// Relies on hasChest from the last Refresh: with a chest it sends the unlock request, without one
// it switches to the "coins" page and explains how chests are won.
void ChestInfoCanvas::Action() {
    if (!controller_) return;
    Controller& c = *controller_;
    if (hasChest) {
        if (!netrek) return;
        Intents::Send(*netrek, Intents::EndpointUrl(engine().platform().settings), Intents::Id::OpenChest,
                      Intents::OpenChest(*SV, c.token, c.userId, c.cChestType));
        // Blocks a second press, which would send another unlock request before the first is
        // answered. Refresh enables the button again.
        if (buttonAction) buttonAction->usable = false;
    } else {
        c.SwitchPage("coins");
        c.DisplayMessage(kWinChestsTitle, kWinChestsMessage);
    }
}

void ChestInfoCanvas::CreateWinBanner() {
    // Without a template there is no popup, but HandleResponse still books the coins and the
    // count.
    if (!winBannerTemplate) return;
    Node& popup = engine().Instantiate(winBannerTemplate(), Layer::Popup);
    auto* banner = popup.GetComponent<ChestWinBanner>();
    if (!banner) return;
    if (const Datum* item = GetItemFromId(winId))
        banner->Define(item->title, item->imageUrl);
    else
        // A prize the list does not name still says what was won.
        banner->Define(fmt::format("You won {} Coins!", winCoins), "");
}

// The pointer leads into chestData, so it must not be kept beyond the next assignment to that
// list.
const ChestInfoCanvas::Datum* ChestInfoCanvas::GetItemFromId(std::int32_t id) const {
    for (const Datum& d : chestData)
        if (d.id == id) return &d;
    return nullptr;
}

// A result of 0 can mean the first prize or no match; GetItemFromId tells the two apart.
std::size_t ChestInfoCanvas::GetIndexFromId(std::int32_t id) const {
    for (std::size_t k = 0; k < chestData.size(); ++k)
        if (chestData[k].id == id) return k;
    return 0;
}

// Called at the end of DisplayItems, once the number of rows, their titles and their visibility
// are settled, so that the layout works from the final state.
void ChestInfoCanvas::RefreshCanvas() {
    engine().ReleaseUnusedAssets();
    if (itemsLayout_) itemsLayout_->Relayout();
}
