/*
 * Builds the home page and runs its exchanges with the backend. Awake binds handles by the node
 * names that Template gives, Start draws what the controller already holds, and Update then drives
 * the splash, the update check and the transaction fetches frame by frame. Both requests go out
 * through one runner, and HandleResponse tells their answers apart by the code word alone. An
 * accepted answer is copied into the controller and saved; transactions it brings are merged into
 * the controller's list, and the cards are redrawn from there.
 */
#include "home/HomeCanvas.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include <fmt/format.h>

#include "core/BannerAdController.h"
#include "core/BannerButton.h"
#include "core/Controller.h"
#include "core/NavButton.h"
#include "core/PageFrame.h"
#include "core/WriteLabel.h"
#include "home/RefreshingStartBanner.h"
#include "home/TransactionBanner.h"
#include "net/Intents.h"
#include "net/NETREK.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/text/NetNumber.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

namespace {

// Template builds this many cards, and DisplayTransactions offers the link to the full list once
// there are more records than this.
constexpr int kCardSlots = 3;
constexpr float kUpdateDelay = 0.25f;             // seconds on the page before the update check goes out
// The limit is inclusive: after a fetch at second 1000, one at 1007 is held back and one at 1008
// goes out. Update uses the same number to decide when to stop waiting for an answer.
constexpr std::int64_t kTransactionsSpacing = 7;  // a fetch within this many seconds of the last is not sent
constexpr float kPaddingWithButton = 0;
constexpr float kPaddingWithoutButton = 20;
constexpr const char* kRefreshText = "Refresh";
constexpr const char* kCheckingText = "Checking...";

// Returns the node it was given, so a child can be hidden in the expression that adds it and still
// have components chained on.
Node& Hidden(Node& node) {
    node.visible = false;
    return node;
}

}  // namespace

// The node names are the keys Awake looks up, so a rename has to be made in both places. The
// references taken along the way point into the tree that `root` owns.
std::unique_ptr<Node> HomeCanvas::Template() {
    auto root = PageFrame::Make("HomeCanvas");
    Node& body = PageFrame::Body(*root);
    body.AddChild(ui::Title("textWelcome", "", Align::Start));
    body.AddChild(ui::Text("textSubtitle", "Here is where your coins stand.", 16, Colors::Muted));

    Node& balance = body.AddChild(ui::Card("panelBalance"));
    balance.AddChild(ui::Text("textBalanceTitle", "Your balance", 14, Colors::Muted, Align::Center));
    // The balance is the page's hero: a large figure, a small unit beside it.
    Node& amount = balance.AddChild(ui::Row("rowCoins", 6));
    // The page's own code does not write this figure; it is left to the WriteLabel component.
    amount.AddChild(ui::Text("textCoins", "0", 40, Colors::Primary, Align::End, true))
        .AddComponent<WriteLabel>("coins");
    // The spacer brings the unit down to about the figure's baseline.
    Node& unit = amount.AddChild(ui::Panel("panelCoinsUnit", Style{.spacing = 0}));
    unit.AddChild(ui::Panel("spacerCoinsUnit", Style{.height = 16}));
    unit.AddChild(ui::Text("textCoinsUnit", " Coins", 16, Colors::Muted, Align::Start, true));
    Node& calculators = balance.AddChild(ui::Row("rowCalculators"));
    calculators.AddChild(ui::TonalButton("buttonBalanceCalculator", "Balance value"))
        .AddComponent<BannerButton>(PopupId::balanceCalculator);
    calculators.AddChild(ui::TonalButton("buttonCurrencyCalculator", "Currency calculator"))
        .AddComponent<BannerButton>(PopupId::currencyCalculator);

    // Starts hidden, and Update shows it from the controller's flag, so it does not flash up for a
    // user who has finished the offer.
    Node& tutorial = Hidden(body.AddChild(ui::Card("panelTutorialOffer")));
    tutorial.AddChild(ui::Text("textTutorialOfferTitle", "Your first coins", 18, Colors::Text, Align::Start, true));
    tutorial.AddChild(ui::Text("textTutorialOffer",
                               "Complete the short tutorial offer to learn how earning works and collect a reward.", 16,
                               Colors::DarkGrey));
    Node& tutorialButtons = tutorial.AddChild(ui::Row("rowTutorialOffer"));
    tutorialButtons.AddChild(ui::TonalButton("navTutorialOffer", "Start")).AddComponent<NavButton>("tutorialOffer");
    tutorialButtons.AddChild(ui::OutlinedButton("buttonSkipTutorialOffer", "Skip"))
        .AddComponent<BannerButton>(PopupId::tutorialOffer);

    auto transactions = ui::MakeVerticalLayout("panelTransactions", kPaddingWithoutButton, 10);
    Node& panel = body.AddChild(std::move(transactions));
    panel.AddChild(ui::Text("textTransactionsTitle", "Latest transactions", 18, Colors::Text, Align::Start, true));
    panel.AddChild(ui::Text("textNoTransactions",
                            "No transactions yet... Complete an offer and your coins will show up here.", 16,
                            Colors::Muted, Align::Center));
    // The cards share one node name, which lets BindAll in Awake gather them into a single list.
    // Each stays hidden until DisplayTransactions has a record for it.
    for (int k = 0; k < kCardSlots; ++k) Hidden(panel.AddChild(TransactionBanner::Template()));
    Hidden(panel.AddChild(ui::LinkButton("buttonViewAllTransactions", "View all transactions")))
        .AddComponent<NavButton>("transactions");

    // Shown to referral partners.
    Node& referral = Hidden(body.AddChild(ui::Card("panelReferralDashboard")));
    referral.AddChild(ui::Text("textReferralDashboard", "Referral dashboard", 18, Colors::Text, Align::Start, true));
    referral.AddChild(
        ui::Text("textReferralInfo", "See what your referred friends have earned you.", 16, Colors::DarkGrey));
    // This button and the three below carry no click component; Awake ties them to methods of the
    // page.
    referral.AddChild(ui::TonalButton("buttonViewReferralEarnings", "View earnings"));

    Node& actions = body.AddChild(ui::Row("rowActions"));
    actions.AddChild(ui::MakeButton("buttonRefresh", kRefreshText));
    actions.AddChild(ui::TonalButton("buttonRate", "Rate us"));
    actions.AddChild(ui::TonalButton("buttonCheckNotifications", "Notifications"));

    // The runner has to sit on the page's own node, because Awake looks for it there and no
    // request is sent without it.
    root->AddComponent<NETREK>();
    root->AddComponent<HomeCanvas>().refreshingStartBannerTemplate = &RefreshingStartBanner::Template;
    return root;
}

// SV has to be filled here, since the requests and the greeting dereference it without a check.
void HomeCanvas::Awake() {
    controller_ = Controller::Find(engine());
    SV.emplace(StringValidator::For(engine().platform()));
    netrek = node().GetComponent<NETREK>();

    Node& root = node();
    textWelcome = ui::Bind<Label>(root, "textWelcome");
    panelTransactions = ui::Bind<Node>(root, "panelTransactions");
    transactionsLayout_ = ui::Bind<VerticalLayout>(root, "panelTransactions");
    objectTransaction = ui::BindAll<TransactionBanner>(root, "objectTransaction");
    textNoTransactions = ui::Bind<Node>(root, "textNoTransactions");
    buttonViewAllTransactions = ui::Bind<Node>(root, "buttonViewAllTransactions");
    panelReferralDashboard = ui::Bind<Node>(root, "panelReferralDashboard");
    panelTutorialOffer = ui::Bind<Node>(root, "panelTutorialOffer");
    buttonRefresh = ui::Bind<Node>(root, "buttonRefresh");
    ui::OnClick(root, "buttonRefresh", [this] { Refresh(); });
    ui::OnClick(root, "buttonRate", [this] { Rate(); });
    ui::OnClick(root, "buttonCheckNotifications", [this] { CheckNotifications(); });
    ui::OnClick(root, "buttonViewReferralEarnings", [this] { ViewReferralEarnings(); });
}

void HomeCanvas::Start() {
    Log& log = engine().platform().log;
    if (!controller_) {
        log.Error("HomeCanvas: no controller");
        return;
    }
    // A missing runner does not stop the page: the greeting and the stored transactions need no
    // network, and the request methods return early.
    if (!netrek) log.Error("HomeCanvas: the page has no request runner");

    // The flag lives on the controller, so coming back to this page does not save again or, in the
    // third session, ask for a rating again.
    if (!controller_->sessionSaved) {
        controller_->Save();
        controller_->sessionSaved = true;
        log.Debug("Session saved.");
        if (controller_->sessionNumber == 3) controller_->DisplayRatingBanner();
    }
    SetWelcomeText();
    DisplayTransactions();
}

void HomeCanvas::Update() {
    if (!controller_) return;
    Controller& c = *controller_;

    if (panelTutorialOffer) panelTutorialOffer->visible = c.finishedTutorialOffer == 0;
    // A partner sees the dashboard entry from the first frame, and a user who
    // became one (the update check says so) from the frame after.
    if (panelReferralDashboard && !panelReferralDashboard->visible) DisplayReferralDashboard();

    // gotUpdates sits on the controller, so a page built later does not repeat the check;
    // createdLogo sits on the page and keeps it to one splash while the timer runs. On a first
    // start the whole block is skipped.
    if (!c.gotUpdates && !c.firstStart) {
        if (!createdLogo) {
            createdLogo = true;
            if (refreshingStartBannerTemplate) {
                Node& splash = engine().Instantiate(refreshingStartBannerTemplate(), Layer::Popup);
                if (auto* banner = splash.GetComponent<RefreshingStartBanner>())
                    objectRefreshingStartBanner = Weak<RefreshingStartBanner>(*banner);
            }
        }
        // With frames of 0.1 seconds the timer reads about 0.1, 0.2 and 0.3, so the check goes out
        // on the third frame.
        logoTimer += engine().deltaTime();
        if (logoTimer >= kUpdateDelay) {
            c.gotUpdates = true;
            GetUpdates();
        }
    }

    // At most one answer is taken per frame. The wait ends after the handler returns, whatever it
    // did, so a dropped or unknown answer also gives the button back.
    if (netrek) {
        if (auto got = netrek->Take()) {
            HandleResponse(*got);
            ShowChecking(false);
        }
    }
    // An answer lost to the network ends the wait once another fetch may go out.
    if (checking_ && std::int64_t{c.GetUnix()} - lastTransactionsRefresh > kTransactionsSpacing) ShowChecking(false);

    // Lowered before the call, so one raise leads to one attempt, which the spacing may still turn
    // down.
    if (c.updateTransactionsSwitch) {
        c.updateTransactionsSwitch = false;
        GetTransactions();
    }
}

// Accepted answers follow one order: copy the values, save, then touch the splash, the
// transactions and the banner. An answer that cannot be read returns before the first copy, so the
// old values stand; if it was the update check's, the splash is not faded out from here.
void HomeCanvas::HandleResponse(const NETREK::Captured& got) {
    Controller& c = *controller_;
    Log& log = engine().platform().log;
    const std::string& code = got.record.code;

    if (code == "invalidAPIKey") {
        c.DisplayMessage("Client Error", "Invalid secret key");
    } else if (code == "invalidToken") {
        c.DisplayMessage("Client Error", "Invalid user token");
    } else if (code == "updateCheckedNoTransactions") {
        auto main = json::ReadObject<Main>(got.record.data);
        if (!main) {
            log.Debug(fmt::format("HomeCanvas: {} answer dropped: {}", code, main.error().message));
            return;
        }
        // The chest counts stay as they are in this branch; only the balance and the settings are
        // taken over.
        CopyMain(*main);
        c.Save();
        FadeOutSplash();
        RequestBanner();
    } else if (code == "updateCheckedTransactions" || code == "transactionsReceived") {
        auto root = json::ReadObject<Root>(got.record.data);
        // The history rides inside as a text; it is read now so that an answer
        // whose history is broken is dropped whole, not half applied.
        Result<std::vector<OfferClass::Transaction>> received =
            root ? json::ReadArray<OfferClass::Transaction>(root->transactions)
                 : Result<std::vector<OfferClass::Transaction>>(Fail(root.error().message));
        // One check covers both readings, because a failed `root` was turned into a failed
        // `received`. Past it, `root` can be dereferenced.
        if (!received) {
            log.Debug(fmt::format("HomeCanvas: {} answer dropped: {}", code, received.error().message));
            return;
        }
        const Main& main = root->main;
        if (code == "updateCheckedTransactions") {
            CopyMain(main);
            // Has to come before StoreChests: it is handed the new counts while the controller
            // still holds the old ones.
            c.GetChestUpdates(main.woodChests, main.ironChests, main.bronzeChests, main.silverChests, main.goldChests);
            StoreChests(main);
            c.Save();
            FadeOutSplash();
            // MergeTransactions reads this flag, so it is set first; false keeps an update check
            // without new records from opening a message.
            displayTransactionNotification = false;
            transactionJson = root->transactions;
            MergeTransactions(*received);
            RequestBanner();
        } else {
            // A plain fetch takes over the balance and the chests, and leaves the settings from
            // the last update check alone.
            c.coins = netnumber::ParseInt32OrZero(main.coins);
            c.coinsEarned = netnumber::ParseInt32OrZero(main.coinsEarned);
            // The result matters when the merge finds no new record: true opens a message, false
            // saves quietly.
            displayTransactionNotification = c.GetChestUpdates(main.woodChests, main.ironChests, main.bronzeChests,
                                                               main.silverChests, main.goldChests);
            StoreChests(main);
            c.Save();
            transactionJson = root->transactions;
            MergeTransactions(*received);
        }
    }
    // Any other word: nothing.
}

// The amounts arrive as text and are parsed; the switches and coinsPerReferral are copied as they
// are. Chest counts are left out because GetChestUpdates has to run before they change.
void HomeCanvas::CopyMain(const Main& main) {
    Controller& c = *controller_;
    c.coins = netnumber::ParseInt32OrZero(main.coins);
    c.coinsEarned = netnumber::ParseInt32OrZero(main.coinsEarned);
    c.coinValue = netnumber::ParseInt32OrZero(main.coinValue);
    c.coinBuyValue = netnumber::ParseInt32OrZero(main.coinBuyValue);
    c.tutorialOfferReward = netnumber::ParseInt32OrZero(main.tutorialOfferReward);
    c.minimumPaypalTreshold = netnumber::ParseInt32OrZero(main.minimumPaypalTreshold);
    c.isReferralPartner = main.isReferralPartner;
    c.enableAdgatemedia = main.enableAdgatemedia;
    c.enableIronsrc = main.enableIronsrc;
    c.enableAdgem = main.enableAdgem;
    c.enableAyet = main.enableAyet;
    c.enablePollfish = main.enablePollfish;
    c.enableZelvora = main.enableZelvora;
    c.coinsPerReferral = main.coinsPerReferral;
}

void HomeCanvas::StoreChests(const Main& main) {
    Controller& c = *controller_;
    c.woodChests = main.woodChests;
    c.ironChests = main.ironChests;
    c.bronzeChests = main.bronzeChests;
    c.silverChests = main.silverChests;
    c.goldChests = main.goldChests;
}

// The weak handle is empty when no splash was made or it has already closed, and then nothing
// happens.
void HomeCanvas::FadeOutSplash() {
    if (RefreshingStartBanner* splash = objectRefreshingStartBanner.get()) splash->FadeOut();
}

void HomeCanvas::RequestBanner() {
    if (controller_->adController) controller_->adController->RequestBanner();
}

// Marks the check as done before looking for the runner, so a page without one does not try again
// on later frames. The answer is picked up in Update.
void HomeCanvas::GetUpdates() {
    if (!controller_) return;
    controller_->gotUpdates = true;
    if (!netrek) return;
    Platform& platform = engine().platform();
    Intents::Send(*netrek, Intents::EndpointUrl(platform.settings), Intents::Id::CheckUpdates,
                  Intents::CheckUpdates(*SV, controller_->userId, controller_->token));
}

// The time stamp is written here only on the way to sending, and Refresh relies on that to learn
// whether a request went out. It starts at 0, so with a Unix clock the first call is not held
// back.
void HomeCanvas::GetTransactions() {
    if (!controller_ || !netrek) return;
    const std::int32_t now = controller_->GetUnix();
    // Widened to 64 bits so that the subtraction cannot overflow.
    if (std::int64_t{now} - lastTransactionsRefresh <= kTransactionsSpacing) return;
    lastTransactionsRefresh = now;
    Platform& platform = engine().platform();
    Intents::Send(*netrek, Intents::EndpointUrl(platform.settings), Intents::Id::GetTransactions,
                  Intents::GetTransactions(*SV, controller_->userId, controller_->token));
}

// Runs the merge again from the kept text. Ids already in the list add nothing, and text that is
// not a list of records leaves the transactions untouched.
void HomeCanvas::LoadTransactions() {
    auto received = json::ReadArray<OfferClass::Transaction>(transactionJson);
    if (!received) {
        engine().platform().log.Debug("HomeCanvas: the transactions are not a list of records: " +
                                      received.error().message);
        return;
    }
    MergeTransactions(*received);
}

// Holding B, A and receiving B, C, D, C: B is known and the second C is a repeat, so `added` is C,
// D, reversed to D, C, and the list becomes D, C, B, A.
void HomeCanvas::MergeTransactions(const std::vector<OfferClass::Transaction>& received) {
    if (!controller_) return;
    Controller& c = *controller_;
    std::unordered_set<std::string> held;
    held.reserve(c.transactions.size() + received.size());
    for (const auto& t : c.transactions) held.insert(t.transactionId);

    // Each new record goes to the front, so new records end up in the
    // opposite of their order in the answer, ahead of all older ones.
    std::vector<OfferClass::Transaction> added;
    // The insert both tests and records the id, which is why a repeat inside the same answer is
    // dropped too.
    for (const auto& t : received)
        if (held.insert(t.transactionId).second) added.push_back(t);

    // Reversing once and inserting the block gives the same order as putting each record in front,
    // without shifting the older ones every time.
    if (!added.empty()) {
        std::reverse(added.begin(), added.end());
        c.transactions.insert(c.transactions.begin(), std::make_move_iterator(added.begin()),
                              std::make_move_iterator(added.end()));
        c.SaveTransactions();
        DisplayTransactions();
        return;
    }
    if (displayTransactionNotification)
        c.DisplayMessage("Bad luck!", "There are no new transactions at the moment.");
    else
        c.SaveTransactions();
    DisplayTransactions();
}

// Fills the cards from the front of the controller's list, where the merge puts new records.
void HomeCanvas::DisplayTransactions() {
    if (!controller_) return;
    const auto& transactions = controller_->transactions;
    // Capped before the narrowing, so the count cannot turn negative.
    transactionAmount = static_cast<std::int32_t>(std::min<std::size_t>(transactions.size(), INT32_MAX));
    if (textNoTransactions) textNoTransactions->visible = transactionAmount == 0;
    if (transactionAmount > kCardSlots) {
        if (buttonViewAllTransactions) buttonViewAllTransactions->visible = true;
        if (transactionsLayout_) transactionsLayout_->paddingBottom = kPaddingWithButton;
    } else if (transactionsLayout_) {
        transactionsLayout_->paddingBottom = kPaddingWithoutButton;
    }
    // Bounded by the bound cards as well as the records, so neither list is indexed past its end:
    // five records with three cards give 3, two records give 2.
    const int shown = std::min({transactionAmount, kCardSlots, static_cast<int>(objectTransaction.size())});
    for (int k = 0; k < shown; ++k) {
        objectTransaction[k]->node().visible = true;
        objectTransaction[k]->Define(transactions[k]);
    }
    RefreshCanvas();
}

// At hour 9 with the first name "Ana", "Good morning!" becomes "Good morning, Ana!". The
// first-start and night greetings leave dayGreeting false and so stay without a name.
void HomeCanvas::SetWelcomeText() {
    if (!controller_) return;
    const Controller& c = *controller_;
    std::string greeting;
    bool dayGreeting = false;
    if (c.firstStart) {
        greeting = "We're happy to have you!";
    } else {
        const int hour = engine().platform().clock.LocalHour();
        dayGreeting = true;
        // The ranges include both ends and adjoin, covering 6 to 22; hours 23 and 0 to 5 fall
        // through to the last branch.
        if (hour >= 6 && hour <= 10)
            greeting = "Good morning!";
        else if (hour >= 11 && hour <= 14)
            greeting = "Good day!";
        else if (hour >= 15 && hour <= 18)
            greeting = "Good afternoon!";
        else if (hour >= 19 && hour <= 22)
            greeting = "Good evening!";
        else {
            greeting = "Welcome back, night owl!";
            dayGreeting = false;
        }
    }
    if (dayGreeting && SV->StringIsDefined(c.firstName)) {
        // The mark has to go before the name is added, or the text would read "Good morning!,
        // Ana!".
        std::erase(greeting, '!');
        greeting += ", " + c.firstName + "!";
    }
    stringWelcome = greeting;
    if (textWelcome) textWelcome->text = stringWelcome;
}

// Called after a change to what is visible or to the padding, so that the panel is laid out again
// with its new contents.
void HomeCanvas::RefreshCanvas() {
    engine().ReleaseUnusedAssets();
    if (transactionsLayout_) transactionsLayout_->Relayout();
}

void HomeCanvas::Refresh() {
    SetWelcomeText();
    DisplayTransactions();
    // Also asks the backend, so a completion credited meanwhile shows up; the
    // spacing may hold the fetch back, and then there is nothing to wait for.
    const std::int32_t before = lastTransactionsRefresh;
    GetTransactions();
    if (lastTransactionsRefresh != before) ShowChecking(true);
}

// Returns at once when the state is unchanged, so Update can call it after each answer, the update
// check's included, without touching the button.
void HomeCanvas::ShowChecking(bool checking) {
    if (checking == checking_) return;
    checking_ = checking;
    ui::SetButton(buttonRefresh, !checking, checking ? kCheckingText : kRefreshText);
}

void HomeCanvas::Rate() {
    if (controller_) controller_->DisplayRatingBanner();
}

void HomeCanvas::CheckNotifications() {
    if (controller_) controller_->DisplayMessage("Ouch", "You don't have any notifications yet.");
}

// Update calls this on each frame while the panel is hidden. The early return spares users who are
// not partners a layout per frame, and once the panel shows, the calls stop.
void HomeCanvas::DisplayReferralDashboard() {
    if (!controller_ || controller_->isReferralPartner != 1) return;
    if (panelReferralDashboard) panelReferralDashboard->visible = true;
    RefreshCanvas();
}

void HomeCanvas::ViewReferralEarnings() {
    if (controller_) controller_->OpenPopup(PopupId::referralDashboard);
}
