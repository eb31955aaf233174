/*
 * Shows one offer in a popup and carries out its start. Template hands the record to the
 * component, Awake binds the widgets and fills them from it, and Update picks up a late picture
 * and the handler's answer. StartOffer notes the offer in the controller's list, then either opens
 * its address at once or sends a request through netrek and leaves the opening to Update.
 */
#include "offers/OfferInfoBanner.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/BannerController.h"
#include "core/Controller.h"
#include "core/PopupFrame.h"
#include "net/Intents.h"
#include "offers/NoImageIcon.h"
#include "offers/OfferCoins.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

namespace {

// A start address carries the user's id and advertising id in its query:
// the log shows where the offer went, never who went there.
std::string_view AddressForLog(std::string_view url) {
    // "host/a?uid=5" is logged as "host/a". With neither mark present the search gives npos, and
    // substr keeps the whole text.
    return url.substr(0, url.find_first_of("?#"));
}

}  // namespace

std::unique_ptr<Node> OfferInfoBanner::Template(const OfferClass::Offer& record) {
    auto root = PopupFrame::Make("OfferInfoBanner");
    Node& card = PopupFrame::Card(*root);
    Node& icon = card.AddChild(ui::MakePicture("imageIcon", 96, 96, Colors::White));
    icon.style.align = Align::Center;
    card.AddChild(ui::Title("textTitle", ""));
    card.AddChild(ui::Text("textReward", "", 18, Colors::Primary, Align::Center, true));
    card.AddChild(ui::Text("textRequirements", "", 16, Colors::DarkGrey));
    // The start button's label has a name of its own: the read-only form
    // and the wait for the handler rewrite it.
    Node& start = card.AddChild("buttonStartOffer");
    Button& startButton = start.SetWidget<Button>();
    startButton.tint = Colors::Primary;
    startButton.primary = true;
    start.style.rounding = 10;
    start.AddChild(ui::Text("textButtonStartOffer", "Start Offer", 16, Colors::OnPrimary, Align::Center, true));
    card.AddChild(ui::OutlinedButton("buttonClose", "Close"));
    // Awake looks for these two components on the popup's own node. Without NETREK no own-feed
    // offer could be registered, and without BannerController the close button would do nothing.
    root->AddComponent<BannerController>();
    root->AddComponent<NETREK>();
    root->AddComponent<OfferInfoBanner>(record);
    return root;
}

void OfferInfoBanner::Awake() {
    controller_ = Controller::Find(engine());
    banner_ = node().GetComponent<BannerController>();
    netrek = node().GetComponent<NETREK>();
    // The validator needs the platform, which is reached through the engine, so it is built here
    // and not in the constructor. AppendZelvoraOffer dereferences it without a check and relies on
    // this line.
    SV.emplace(StringValidator::For(engine().platform()));
    Node& root = node();
    textTitle = ui::Bind<Label>(root, "textTitle");
    imageIcon = ui::Bind<Picture>(root, "imageIcon");
    textReward = ui::Bind<Label>(root, "textReward");
    textRequirements = ui::Bind<Label>(root, "textRequirements");
    buttonStartOffer = ui::Bind<Node>(root, "buttonStartOffer");
    textButtonStartOffer = ui::Bind<Label>(root, "textButtonStartOffer");
    ui::OnClick(root, "buttonStartOffer", [this] { StartOffer(); });
    ui::OnClick(root, "buttonClose", [this] {
        if (banner_) banner_->FadeOut();
    });
    // Opened through the controller with its record: defined at once, so the
    // opener can still change the popup (My Offers makes it read-only) in
    // the same frame.
    if (pending_) {
        Define(*pending_);
        pending_.reset();
    }
}

void OfferInfoBanner::Define(const OfferClass::Offer& record) {
    // The copy outlives the call because Update, StartOffer and the log lines read it later.
    offer = record;
    if (textTitle) textTitle->text = record.title;
    if (textReward) {
        const std::int32_t coinBuyValue = controller_ ? controller_->coinBuyValue : 0;
        if (auto line = offercoins::RewardLine(record.reward, coinBuyValue)) {
            textReward->text = std::move(*line);
        } else {
            // Emptied so that no amount from an earlier record stays on display.
            textReward->text.clear();
            engine().platform().log.Debug("Offer " + record.id + ": the reward \"" + record.reward +
                                          "\" is not a number of coins");
        }
    }
    if (textRequirements) textRequirements->text = "To get the reward:\n" + record.requirements;
    // A record whose picture has not arrived shows the placeholder, which Update replaces once the
    // sprite holds an image.
    if (imageIcon) imageIcon->image = record.sprite.Get() ? record.sprite.Get() : NoImageIcon();
}

void OfferInfoBanner::Update() {
    // The card may still be downloading the picture when the popup opens.
    if (imageIcon && offer.sprite.Get() && imageIcon->image != offer.sprite.Get())
        imageIcon->image = offer.sprite.Get();

    if (!netrek || !controller_) return;
    auto got = netrek->Take();
    // Polled every frame; until an answer arrives there is nothing more to do.
    if (!got) return;
    const std::string& code = got->record.code;
    if (code == "successConversionAppend") {
        // The address is opened before Close, which may destroy the node that holds the offer.
        OpenOffer();
        Close();
    } else if (code == "conversionAppendExists") {
        // The offer's address is not opened in this case; the user only gets the message.
        controller_->DisplayMessage("Oops!", "You already started this offer.");
        Close();
    } else {
        // Not a definite answer: the start stays pending, the user may close.
        engine().platform().log.Debug("Offer " + offer.id + ": the handler answered \"" + code + "\"");
    }
}

bool OfferInfoBanner::OfferStarted() const {
    if (!controller_) return false;
    for (const OfferClass::Offer& started : controller_->myOffers)
        if (started.id == offer.id) return true;
    return false;
}

void OfferInfoBanner::StartOffer() {
    if (!controller_) return;
    Controller& c = *controller_;
    // A new offer is recorded and started on the first press. For one already listed, the first
    // press only warns, and the next goes on without inserting it again. With a provider other
    // than the own feed, press one records and opens, press two warns, and press three opens once
    // more with the list unchanged.
    if (!OfferStarted()) {
        c.myOffers.insert(c.myOffers.begin(), offer);
        // Adding as unsigned makes the largest value, 2147483647, wrap to -2147483648; a signed
        // overflow would be undefined.
        c.nonCompletedOffersAmount =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(c.nonCompletedOffersAmount) + 1u);
    } else if (!alreadyCompletedWarned) {
        alreadyCompletedWarned = true;
        c.DisplayMessage("Before you start...",
                         "You already started this offer. You will not be rewarded if the offer was completed "
                         "already.");
        return;
    }
    // Saved before the browser opens or the handler is asked, so the start is already noted when
    // the user leaves the app.
    c.SaveMyOffers();

    Log& log = engine().platform().log;
    if (offer.provider != kOwnFeed) {
        OpenOffer();
        log.Debug("Started Offer at URL: " + std::string(AddressForLog(offer.clickUrl)));
        return;
    }
    AppendZelvoraOffer();
    // Disabled so that a second press cannot send the conversion again while the answer is
    // awaited.
    ui::SetButton(buttonStartOffer, false, "Please wait...");
    log.Debug("Started ZELVORA Offer at URL: " + std::string(AddressForLog(offer.clickUrl)));
}

// Sends the conversion to the handler address in the offer's own record. The call does not wait:
// the answer is taken in Update, which decides whether the browser opens.
void OfferInfoBanner::AppendZelvoraOffer() {
    if (!netrek || !controller_) return;
    const Controller& c = *controller_;
    Intents::Send(*netrek, offer.handlerUrl, Intents::Id::ZelvoraConversionAppend,
                  Intents::ZelvoraConversionAppend(*SV, c.userId, c.googleAdvertisingId, offer.id, c.token));
}

void OfferInfoBanner::OpenOffer() {
    engine().platform().device.OpenUrl(offer.clickUrl);
}

// Closing is left to the BannerController when there is one; otherwise the popup's node is
// destroyed directly.
void OfferInfoBanner::Close() {
    if (banner_)
        banner_->OnClose();
    else
        engine().Destroy(node());
}
