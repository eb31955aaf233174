/*
 * Runs an offer page from opening to redraw. Awake binds the handles that everything else uses;
 * Start then shows the cached list or sends a request, and Update collects the answer and hands it
 * to LoadJSON, which draws the cards and asks for their icons. Page turns and sorts first move the
 * shared index window, and RefreshPageSettings then redraws from it. That window decides which
 * offer each card slot shows, so DisplayOffers fits it to the list before any icon is requested.
 * Buttons locked by these actions are released in Update, by comparing the clock with the stored
 * times.
 */
#include "offers/OfferwallAdapter.h"

#include <fmt/format.h>

#include "core/Controller.h"
#include "net/NETREK.h"
#include "offers/OfferwallOffer.h"
#include "offers/OfferwallTemplate.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/pictures/PictureLoader.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

namespace {

constexpr std::int32_t kCacheSeconds = 180;
constexpr const char* kLoadingText = "Loading, please wait...";
constexpr const char* kNextPageText = "Next Page";
constexpr const char* kPreviousPageText = "Previous Page";

// A missing node, or one without a Button, counts as not interactable.
bool Interactable(const Node* button) {
    const Button* b = button ? button->As<Button>() : nullptr;
    return b && b->usable;
}

}  // namespace

std::optional<OfferwallAdapter::SortMode> OfferwallAdapter::ModeOf(std::string_view mode) {
    if (mode == "payout_asc") return SortMode::payoutAsc;
    if (mode == "payout_desc") return SortMode::payoutDesc;
    if (mode == "epc_desc") return SortMode::epcDesc;
    return std::nullopt;
}

void OfferwallAdapter::Awake() {
    controller_ = Controller::Find(engine());
    SV.emplace(StringValidator::For(engine().platform()));
    Node& root = node();
    netrek = root.GetComponent<NETREK>();
    loader_ = root.GetComponent<PictureLoader>();
    BindList(root);
    ui::OnClick(root, "buttonViewMyOffers", [this] { ViewMyOffers(); });
    if (auto* noImage = ui::Bind<Picture>(root, "spriteNoImage")) spriteNoImage = noImage->image;
}

std::int32_t OfferwallAdapter::Now() const {
    return controller_ ? controller_->GetUnix() : 0;
}

// The country is added to a plain base text each time, so suffixes do not pile up: "Easy Offers"
// with country code "US" gives "Easy Offers (US)".
void OfferwallAdapter::SetTitle(std::string_view base) {
    if (textListTitle && controller_) textListTitle->text = fmt::format("{} ({})", base, controller_->countryCode);
}

void OfferwallAdapter::Start() {
    Log& log = engine().platform().log;
    if (!controller_) {
        log.Error(fmt::format("{}: no controller", TypeName()));
        return;
    }
    // The flag is the reverse of the test by which Update later chooses between the status code
    // and the raw text, so it is set before a request can go out.
    if (!netrek)
        log.Error(fmt::format("{}: the page has no request runner", TypeName()));
    else
        netrek->customResponseHandling = !AnswerIsEnvelope();
    unix = Now();
    window.Open();
    SetTitle(baseTitle_);
    // A list stamped at 1000 is still shown from the cache at 1179 and requested again at 1180.
    // The subtraction is done in 64 bits so that it cannot overflow.
    if (std::int64_t{Now()} - ListTimeField() < kCacheSeconds) {
        DisplayOffers();
        SendImagesRequest();
    } else {
        SendOffersRequest();
    }
}

void OfferwallAdapter::Update() {
    if (!controller_) return;
    unix = Now();
    if (netrek) {
        if (auto got = netrek->Take()) {
            if (AnswerIsEnvelope()) {
                HandleEnvelope(got->record.code, got->record.data, got->text);
            } else {
                json = std::move(got->text);
                LoadJSON();
            }
        }
    }
    // The clock counts whole seconds, so a lock set at 100 still holds at 101 and ends at 102. The
    // next button is tested on behalf of both, because RefreshPageSettings locks the two together.
    if (!Interactable(buttonNextPage) && std::int64_t{unix} - lastPageChangeTime > 1) {
        UpdateButton(buttonNextPage, true, kNextPageText);
        UpdateButton(buttonPreviousPage, true, kPreviousPageText);
    }
    // The first control stands for the whole group, since EnableMenuButtons sets them all alike.
    // With an empty list this timed release does not happen, as there is nothing to sort.
    if (!menuButtons.empty() && !Interactable(menuButtons[0]) && std::int64_t{unix} - lastMenuUseTime > 1 &&
        OfferCount() > 0)
        EnableMenuButtons(true);
}

// Only the offers code leads to the reader, which gets the envelope's data; the full text serves
// just for the error message. Update has already checked controller_, so it is used here without a
// test.
void OfferwallAdapter::HandleEnvelope(const std::string& code, const std::string& data, const std::string& text) {
    if (code == "invalidAPIKey") {
        controller_->DisplayMessage("Client Error", "Invalid secret key");
    } else if (code == "rAdgatemediaOffersReceived") {
        json = data;
        LoadJSON();
    } else {
        controller_->DisplayMessage("Error", "Unknown error. " + text);
    }
}

void OfferwallAdapter::SendOffersRequest() {
    if (!controller_ || !netrek) return;
    const FeedRequest request = MakeRequest();
    // Stamped before the answer is known, so on such a page even a failed request holds off the
    // next one until the cache time has passed.
    if (ListTimeRule() == ListTime::whenSent) ListTimeField() = Now();
    if (request.method == HttpMethod::Post)
        netrek->POST(request.url, request.args);
    else
        netrek->GET(request.url, request.args);
}

void OfferwallAdapter::LoadJSON() {
    if (!controller_) return;
    // A failed read leaves before the time stamp and the redraw, so the cards keep what they
    // showed.
    if (Result<void> read = ReadOffers(json); !read) {
        engine().platform().log.Debug(fmt::format("{} Offers not read: {}", LogTag(), read.error().message));
        if (panelNoOffers) panelNoOffers->visible = true;
        return;
    }
    if (ListTimeRule() == ListTime::whenAnswered) ListTimeField() = Now();
    DisplayOffers();
    SendImagesRequest();
    // Pages with an envelope get nothing enabled here; for them the timed release in Update does
    // it.
    if (!AnswerIsEnvelope()) EnableMenuButtons(true);
}

void OfferwallAdapter::DisplayOffers() {
    // The window counts in int, so the size is capped before it is narrowed.
    const int n = static_cast<int>(std::min<std::size_t>(OfferCount(), INT32_MAX));
    window.ClampToList(n);
    for (std::size_t k = 0; k < objectOffers.size(); ++k) {
        OfferwallOffer& card = *objectOffers[k];
        const int slot = static_cast<int>(k);
        card.node().visible = window.SlotHolds(slot);
        // The slot is an offset into the window: with firstOfferIndex 30, slot 3 shows record 33.
        // A hidden card is not filled, because its index may lie past the end of the list.
        if (card.node().visible) card.Define(DisplayRecord(static_cast<std::size_t>(window.firstOfferIndex + slot)));
    }
    if (buttonNextPage) buttonNextPage->visible = window.NextPageVisible(n);
    if (n == 0 && panelNoOffers) panelNoOffers->visible = true;
    RefreshCanvas();
}

void OfferwallAdapter::SendImagesRequest() {
    if (!controller_ || !controller_->downloadOfferImages) return;
    engine().platform().log.Debug(fmt::format("{} Sent images download request", LogTag()));
    for (int i = window.firstOfferIndex; i < window.ShownEnd(); ++i) {
        const int slot = i - window.firstOfferIndex;
        // Stops when the template holds fewer cards than the window has offers.
        if (static_cast<std::size_t>(slot) >= objectOffers.size()) break;
        const std::string_view address = PictureAddress(static_cast<std::size_t>(i));
        // Neither an offer without a picture nor an animated one is asked for.
        if (address.empty() || address.find(".gif") != std::string_view::npos) {
            // An earlier download for this slot could otherwise finish later and cover the
            // placeholder.
            if (loader_) loader_->Cancel(static_cast<PictureLoader::Slot>(slot));
            objectOffers[static_cast<std::size_t>(slot)]->SetImage(spriteNoImage);
        } else {
            DownloadImage(std::string(address), slot);
        }
    }
    RefreshCanvas();
}

// Slots rather than card pointers are handed to the loader, and the callback looks the card up
// again when the picture arrives.
void OfferwallAdapter::DownloadImage(const std::string& address, int slot) {
    if (!loader_ || slot < 0 || static_cast<std::size_t>(slot) >= objectOffers.size()) return;
    loader_->Load(
        static_cast<PictureLoader::Slot>(slot), address, [this, slot](Result<std::shared_ptr<const Image>> picture) {
            OfferwallOffer& card = *objectOffers[static_cast<std::size_t>(slot)];
            // Both an error and a successful result holding a null picture end at the placeholder.
            if (picture && *picture) {
                card.SetImage(std::move(*picture));
                return;
            }
            // The reason never holds the address, whose query may carry the user's ids.
            engine().platform().log.Debug(fmt::format("{} Picture of slot {} not shown: {}", LogTag(), slot,
                                                      picture ? std::string("no picture") : picture.error().message));
            card.SetImage(spriteNoImage);
        });
}

void OfferwallAdapter::ClearImages() {
    // Whatever the previous window still loads is dropped with it.
    if (loader_) loader_->CancelAll();
    // The window has already moved when this runs, but slots are counted from its start, so these
    // are the cards now on show. Emptying them keeps a reused card from showing the previous
    // offer's icon while the new one loads.
    for (int i = window.firstOfferIndex; i < window.ShownEnd(); ++i) {
        const auto slot = static_cast<std::size_t>(i - window.firstOfferIndex);
        if (slot < objectOffers.size()) objectOffers[slot]->UnsetImage();
    }
}

void OfferwallAdapter::NextPage() {
    window.NextPage(static_cast<int>(std::min<std::size_t>(OfferCount(), INT32_MAX)));
    if (scrollbar) scrollbar->value = 1;
    if (buttonPreviousPage) buttonPreviousPage->visible = true;
    RefreshPageSettings();
}

void OfferwallAdapter::PreviousPage() {
    // When the window cannot go back, nothing is redrawn and no button is locked.
    if (!window.PreviousPage(static_cast<int>(std::min<std::size_t>(OfferCount(), INT32_MAX)))) return;
    if (scrollbar) scrollbar->value = 1;
    // The page number is read after the move, so going from page 1 to page 0 hides the button.
    if (buttonPreviousPage && window.page == 0) buttonPreviousPage->visible = false;
    RefreshPageSettings();
}

// Locks the controls, then redraws. DisplayOffers comes first because it fits the window that the
// next two steps walk over, and ClearImages must precede SendImagesRequest, since it cancels every
// load and would drop the new ones too.
void OfferwallAdapter::RefreshPageSettings() {
    UpdateButton(buttonNextPage, false, kLoadingText);
    UpdateButton(buttonPreviousPage, false, kLoadingText);
    lastPageChangeTime = unix;
    EnableMenuButtons(false);
    lastMenuUseTime = unix;
    DisplayOffers();
    ClearImages();
    SendImagesRequest();
    RefreshCanvas();
}

void OfferwallAdapter::SortOffers(std::string_view mode) {
    // The window is reset before the mode is looked at, so an unknown word or a mode the page does
    // not support still returns to the first page, while the list order and title stay.
    window.Sort(static_cast<int>(std::min<std::size_t>(OfferCount(), INT32_MAX)));
    if (buttonPreviousPage) buttonPreviousPage->visible = false;
    EnableMenuButtons(false);
    lastMenuUseTime = Now();
    const std::optional<SortMode> sortMode = ModeOf(mode);
    if (!sortMode || !SortList(*sortMode)) return;
    switch (*sortMode) {
        case SortMode::payoutAsc:
            SetTitle("Easy Offers");
            break;
        case SortMode::payoutDesc:
            SetTitle("Big Payout Offers");
            break;
        case SortMode::epcDesc:
            SetTitle("Relevant Offers");
            break;
    }
}

void OfferwallAdapter::ViewMyOffers() {
    if (controller_) controller_->SwitchPage("myOffers");
}

void OfferwallAdapter::EnableMenuButtons(bool flag) {
    for (Node* b : menuButtons)
        if (auto* button = b->As<Button>()) button->usable = flag;
}

void OfferwallAdapter::UpdateButton(Node* button, bool interactable, const std::string& text) {
    ui::SetButton(button, interactable, text);
}

void OfferwallAdapter::RefreshCanvas() {
    engine().ReleaseUnusedAssets();
    // Cards may have been shown, hidden or refilled, so their positions are worked out again.
    if (listLayout_) listLayout_->Relayout();
}
