// Renders every page and popup in the window and writes the pictures under
// docs/: quillmark-docs-screenshots [OUTPUT_DIR]
// (run from the repository root, under a display or xvfb-run).
//
// Each scene runs the whole app on fake services, the way a user would get
// there: it presses buttons, types into fields and answers the backend's
// exchanges with bodies like the real backend's. A scene that cannot reach
// its state (a node or an exchange that is not there) writes no picture and
// makes the run fail, so a renamed node or a changed flow is noticed here.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_video.h>
#include <fmt/format.h>

#include "app/ApplicationTemplates.h"
#include "core/Application.h"
#include "core/Controller.h"
#include "core/LaunchingCanvas.h"
#include "core/SaveController.h"
#include "core/SelectCountryBanner.h"
#include "home/HomeCanvas.h"
#include "net/NETREK.h"
#include "platform/ads/HouseBannerAds.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/engine/Engine.h"
#include "platform/json/JsonRecord.h"
#include "platform/ui/Widget.h"
#include "rewards/CreateReferralCodeBanner.h"
#include "rewards/PromoCodeBanner.h"
#include "rewards/PromotionalCodeBanner.h"
#include "rewards/ReferralDashboardBanner.h"
#include "support/FakePlatform.h"
#include "support/SampleAccount.h"

namespace {

// --- the account the scenes show: the tests' sample account -----------------

constexpr std::int32_t kNow = 1'700'000'000;  // the fake clock's start
constexpr int kHour = 3600, kDay = 24 * kHour;

OfferClass::Transaction Transaction(std::string name, std::string provider, std::string id, std::string offerId,
                                    std::int32_t payout, std::string status, std::int32_t date) {
    return {std::move(name), std::move(provider), std::move(id), std::move(offerId), payout, std::move(status), date};
}

// The history on disk from earlier runs, newest first.
std::vector<OfferClass::Transaction> SavedHistory() {
    return {
        Transaction("$5 Amazon Gift Card", "Store", "PUR_77120", "store_amazon_5", -850, "1", kNow - 2 * kDay),
        Transaction("Solitaire Sunrise: reach level 20", "AdGem", "ADG_55213", "adgem_8812", 1200, "1",
                    kNow - 3 * kDay),
        Transaction("", "ayeT-Studios", "AYT_30918", "ayet_40211", 350, "1", kNow - 5 * kDay - 7 * kHour),
        Transaction("Completed the Tutorial Offer", "Quillmark", "TUT_" + SampleAccount().userId,
                    "quillmark_tutorialoffer", 250, "1", kNow - 9 * kDay),
    };
}

// What the update check brings: two transactions the device has not seen.
std::vector<OfferClass::Transaction> NewTransactions() {
    return {
        Transaction("Kingdoms of Emberfall: build a castle", "AdGateMedia", "AGM_90412", "agm_51734", 450, "1",
                    kNow - 5 * kHour),
        Transaction("Daily survey", "Pollfish", "PLF_12077", "pollfish_3391", 100, "0", kNow - 40 * 60),
    };
}

// --- backend-like bodies -----------------------------------------------------

std::string Reply(std::string code, std::string data = "") {
    return json::WriteObject(NETREK::Response{std::move(code), std::move(data)});
}

std::string UpdateCheckReply() {
    const SaveController account = SampleAccount();
    HomeCanvas::Root root;
    HomeCanvas::Main& m = root.main;
    m.coins = std::to_string(account.coins);
    m.coinsEarned = std::to_string(account.coinsEarned);
    m.coinValue = std::to_string(account.coinValue);
    m.coinBuyValue = std::to_string(account.coinBuyValue);
    m.tutorialOfferReward = "250";
    m.minimumPaypalTreshold = "5000";
    m.enableAdgatemedia = m.enableIronsrc = m.enableAdgem = m.enableAyet = m.enablePollfish = m.enableZelvora = 1;
    m.coinsPerReferral = 50;
    root.transactions = json::WriteArray(NewTransactions());
    return Reply("updateCheckedTransactions", json::WriteObject(root));
}

// The flat account text a registration answers with.
std::string RegistrationData() {
    const SaveController account = SampleAccount();
    return "token:" + account.token + ",userId:" + account.userId + ",coinValue:" + std::to_string(account.coinValue) +
           ",coinBuyValue:" + std::to_string(account.coinBuyValue) + ",tutorialOfferReward:250,"
           "minimumPaypalTreshold:5000,enableAdgatemedia:1,enableIronsrc:1,enableAdgem:1,enableAyet:1,"
           "enablePollfish:1,enableZelvora:1,coinsPerReferral:50";
}

// A 320x50 house banner: a coin and two bars standing for its text.
std::shared_ptr<const Image> HouseBanner() {
    auto img = std::make_shared<Image>();
    img->width = 320;
    img->height = 50;
    img->rgba.resize(static_cast<std::size_t>(img->width * img->height * 4));
    auto set = [&](int x, int y, float r, float g, float b) {
        std::uint8_t* p = &img->rgba[static_cast<std::size_t>((y * img->width + x) * 4)];
        p[0] = static_cast<std::uint8_t>(r * 255);
        p[1] = static_cast<std::uint8_t>(g * 255);
        p[2] = static_cast<std::uint8_t>(b * 255);
        p[3] = 255;
    };
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            const float t = static_cast<float>(x) / static_cast<float>(img->width);
            set(x, y, 0.36f + (0.10f - 0.36f) * t, 0.18f + (0.55f - 0.18f) * t, 1.0f + (0.95f - 1.0f) * t);
            const int dx = x - 26, dy = y - 25;
            if (dx * dx + dy * dy <= 17 * 17) set(x, y, 1.0f, 0.80f, 0.20f);
            if (dx * dx + dy * dy <= 11 * 11) set(x, y, 0.95f, 0.66f, 0.10f);
            if (x >= 56 && x < 236 && y >= 14 && y < 22) set(x, y, 1, 1, 1);
            if (x >= 56 && x < 176 && y >= 29 && y < 35) set(x, y, 0.85f, 0.88f, 1.0f);
            if (x >= 252 && x < 308 && y >= 13 && y < 37) set(x, y, 1.0f, 0.80f, 0.20f);
        }
    return img;
}

// --- driving the app ---------------------------------------------------------

enum class Start { FirstRun, ReturningUser };

// What a scene works with. Every helper notes the first thing that went
// wrong and does nothing after it, so a scene reads as a plain script.
class Shot {
public:
    Shot(FakePlatform& fake, Engine& engine, Controller& controller, DesktopWindow& window)
        : fake(fake), engine(engine), controller(controller), window_(window) {}

    FakePlatform& fake;
    Engine& engine;
    Controller& controller;

    bool ok() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }

    void Frames(int n) {
        for (int i = 0; i < n && ok(); ++i) window_.RunFrame(false);
    }

    Node* Page() {
        auto roots = engine.Roots(Layer::Page);
        if (roots.empty()) Fail("no page on screen");
        return roots.empty() ? nullptr : roots.back();
    }
    Node* Popup() {
        auto roots = engine.PopupsInDrawOrder();
        if (roots.empty()) Fail("no popup on screen");
        return roots.empty() ? nullptr : roots.back();
    }

    // `path` names nodes depth-first from `root`, segment by segment, as the
    // script driver does: "objectTransaction[1]/textTitle".
    Node* Find(Node* root, std::string_view path) {
        Node* at = root;
        while (at && ok() && !path.empty()) {
            const std::size_t slash = path.find('/');
            std::string_view segment = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
            std::size_t index = 0;
            if (const std::size_t open = segment.find('['); open != std::string_view::npos) {
                index = std::stoul(std::string(segment.substr(open + 1)));
                segment = segment.substr(0, open);
            }
            auto all = at->FindAll(segment);
            if (index >= all.size()) {
                Fail(fmt::format("no node \"{}\" [{}] under \"{}\"", segment, index, at->name()));
                return nullptr;
            }
            at = all[index];
        }
        return ok() ? at : nullptr;
    }

    template <class W>
    W* WidgetAt(Node* root, std::string_view path) {
        Node* n = Find(root, path);
        W* w = n ? n->As<W>() : nullptr;
        if (n && !w) Fail(fmt::format("\"{}\" is not the widget the scene expects", path));
        return w;
    }

    void Press(Node* root, std::string_view path) {
        if (auto* b = WidgetAt<Button>(root, path)) {
            if (!b->usable) return Fail(fmt::format("\"{}\" is not usable", path));
            b->onClick.Invoke();
        }
    }
    void Type(Node* root, std::string_view path, std::string text) {
        if (auto* input = WidgetAt<InputField>(root, path)) input->UserEdit(std::move(text));
    }
    void Select(Node* root, std::string_view path, int index) {
        if (auto* d = WidgetAt<Dropdown>(root, path)) d->UserSelect(index);
    }

    // Answers the newest unanswered exchange of `intent`; the page sees the
    // answer after the next frame.
    void Answer(std::string_view intent, std::string body) {
        if (!ok()) return;
        const std::string first = "intent=" + std::string(intent);
        for (std::size_t i = fake.http.exchanges.size(); i-- > 0;) {
            const FakeHttp::Exchange& e = fake.http.exchanges[i];
            if (e.finished || e.cancelled) continue;
            const auto args = SentArguments(e.request);
            if (args.empty() || args.front() != first) continue;
            fake.http.Respond(i, 200, std::move(body));
            return;
        }
        Fail(fmt::format("no {} request was sent", intent));
    }

    // The house banner's picture arrives: the banner shows under the menu.
    void DeliverBanner() {
        for (std::size_t i = 0; i < fake.pictures.downloads.size(); ++i) {
            const auto& d = fake.pictures.downloads[i];
            if (d.url != fake.settings.ads.house_banner_url || d.finished || d.cancelled) continue;
            fake.pictures.Complete(i, HouseBanner());
            return;
        }
        Fail("the banner was not requested");
    }

    void Fail(std::string why) {
        if (ok()) problem_ = std::move(why);
    }

private:
    DesktopWindow& window_;
    std::string problem_;
};

// Frames enough for a form's fade-in, a popup's fade-out or a value label's
// refresh (every 30 frames) to finish.
constexpr int kSettle = 40;

struct Setup {
    FakePlatform& fake;
    SaveController& save;
    ApplicationTemplates& templates;
};

struct Scene {
    const char* file;
    Start start;
    std::function<void(Shot&)> show = {};
    // Runs before the launch: the device, the save file and the templates as the scene needs them.
    std::function<void(Setup&)> prepare = {};
    int lead = 5;  // frames before `show`: the launch has opened its first page
    int settle = kSettle;
    int height = 860;  // taller to show a long page whole
    int width = 420;
    bool bothThemes = false;  // also shot in the dark theme, as NAME-dark.png
};

// A virtual display starts with its pointer in the middle of the screen,
// which is the middle of the centred window: whatever lies there would be
// drawn hovered. The left edge of the screen lies outside a centred window
// narrower than the screen, the bottom edge outside one that is not shorter.
void MovePointerAway() {
    SDL_Window* window = SDL_GetKeyboardFocus();
    if (!window) window = SDL_GetMouseFocus();
    int x = 0, y = 0, w = 0, h = 0;
    if (window) {
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
    }
    SDL_WarpMouseGlobal(x > 0 ? 0 : x + w + 1, y > 0 ? 0 : y + h + 1);
}

bool Render(const Scene& scene, const std::string& dir, bool dark) {
    FakePlatform fake;
    fake.settings.ads.house_banner_url = "http://127.0.0.1:8340/img/banner.png";
    fake.settings.app.theme = dark ? "dark" : "light";
    SaveController save = SampleAccount();
    ApplicationTemplates templates = MakeApplicationTemplates();
    Setup setup{fake, save, templates};
    if (scene.prepare) scene.prepare(setup);
    if (scene.start == Start::ReturningUser) {
        fake.storage.files["data.bin"] = save.Encode();
        fake.storage.files["Transactions.json"] = json::WriteArray(SavedHistory());
    }
    // The desktop's banner SDK over the fake picture service, so that a
    // scene can make a banner appear by delivering its picture.
    HouseBannerAds bannerAds(fake.pictures, fake.log, fake.settings.ads.house_banner_url);
    Platform platform{fake.clock, fake.http, fake.pictures, fake.storage, fake.fileWriter, fake.device,
                      bannerAds,  fake.log,  fake.culture,  fake.settings};
    Engine engine(platform);
    bannerAds.Attach(engine);
    Controller& controller = CreateApplication(engine, std::move(templates));
    WindowOptions options;
    options.virtualClock = &fake.clock;
    options.height = scene.height;
    options.width = scene.width;
    auto window = DesktopWindow::Open(engine, options);
    if (!window) {
        std::fprintf(stderr, "%s\n", window.error().message.c_str());
        return false;
    }
    MovePointerAway();
    Shot shot(fake, engine, controller, **window);
    shot.Frames(scene.lead);
    if (scene.show) scene.show(shot);
    shot.Frames(scene.settle);
    if (!shot.ok()) {
        std::fprintf(stderr, "%s: %s\n", scene.file, shot.problem().c_str());
        return false;
    }
    std::string file = scene.file;
    if (dark) file.insert(file.rfind(".png"), "-dark");
    const std::string path = dir + "/" + file;
    if (auto written = (*window)->Screenshot(path); !written) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), written.error().message.c_str());
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

// --- the steps the scenes share ----------------------------------------------

constexpr const char* kNewEmail = "liam.carter@example.org";

void TypeEmail(Shot& s) {
    s.Type(s.Page(), "inputEmail", kNewEmail);
}

void ReachCreatePassword(Shot& s) {
    TypeEmail(s);
    s.Press(s.Page(), "buttonProceed");
    s.Frames(1);
    s.Answer("CheckEmailExists", Reply("eMailNotExists"));
    s.Frames(kSettle);
}

void ReachAccountCreated(Shot& s) {
    ReachCreatePassword(s);
    s.Type(s.Page(), "inputPasswordCreate", "blue-harbor-42");
    s.Type(s.Page(), "inputPasswordCreateConfirm", "blue-harbor-42");
    s.Press(s.Page(), "buttonProceed");
    s.Frames(1);
    s.Answer("CreateAccount", Reply("accountCreated", RegistrationData()));
    s.Frames(kSettle);
}

// A new account's first home page.
void ReachNewUserHome(Shot& s) {
    ReachAccountCreated(s);
    s.Press(s.Page(), "buttonProceed");
    s.Frames(kSettle);
}

// The returning user's home page once the update check has been answered.
void ReachUpdatedHome(Shot& s) {
    s.Frames(20);  // the check leaves 0.25 s after the page opens
    s.Answer("CheckUpdates", UpdateCheckReply());
    s.Frames(kSettle);
}

void OpenPage(Shot& s, const char* page) {
    ReachUpdatedHome(s);
    s.controller.SwitchPage(page);
    s.Frames(3);
}

void OpenFromProfile(Shot& s, const char* button) {
    OpenPage(s, "profile");
    s.Press(s.Page(), button);
    s.Frames(2);
}

void OpenFromHome(Shot& s, const char* button) {
    ReachUpdatedHome(s);
    s.Press(s.Page(), button);
    s.Frames(2);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "docs";
    const Scene scenes[] = {
        // The launch page lives for one frame; held here, it stays on screen.
        {.file = "launching.png",
         .start = Start::ReturningUser,
         .prepare =
             [](Setup& setup) {
                 setup.templates.pages[PageId::launching] = [] {
                     auto page = LaunchingCanvas::Template();
                     if (auto* launch = page->GetComponent<LaunchingCanvas>()) launch->enabled = false;
                     return page;
                 };
             }},

        // Registration and login.
        {.file = "welcome.png", .start = Start::FirstRun, .show = TypeEmail, .bothThemes = true},
        {"welcome-create-password.png", Start::FirstRun,
         [](Shot& s) {
             ReachCreatePassword(s);
             s.Type(s.Page(), "inputPasswordCreate", "blue-harbor-42");
             s.Type(s.Page(), "inputPasswordCreateConfirm", "blue-harbor-42");
         }},
        {"welcome-login.png", Start::FirstRun,
         [](Shot& s) {
             TypeEmail(s);
             s.Press(s.Page(), "buttonProceed");
             s.Frames(1);
             s.Answer("CheckEmailExists", Reply("eMailExists"));
             s.Frames(kSettle);
             s.Type(s.Page(), "inputPasswordLogin", "blue-harbor-42");
         }},
        {"welcome-account-created.png", Start::FirstRun, ReachAccountCreated},

        // Home and history.
        {.file = "home.png", .start = Start::ReturningUser, .show = ReachUpdatedHome, .bothThemes = true},
        // A wide window keeps the content in a centred column; a narrow one
        // shows the menu's icons without their labels.
        {.file = "home-wide.png", .start = Start::ReturningUser, .show = ReachUpdatedHome, .width = 1000},
        {.file = "home-narrow.png", .start = Start::ReturningUser, .show = ReachUpdatedHome, .width = 320},
        {"home-new-user.png", Start::FirstRun, ReachNewUserHome},
        {"refreshing.png", Start::ReturningUser, [](Shot& s) { s.Frames(30); }},
        {"home-banner.png", Start::ReturningUser,
         [](Shot& s) {
             ReachUpdatedHome(s);
             s.DeliverBanner();
         }},
        {.file = "history.png",
         .start = Start::ReturningUser,
         .show = [](Shot& s) { OpenPage(s, "transactions"); },
         .bothThemes = true},
        {.file = "transaction-details.png",
         .start = Start::ReturningUser,
         .show =
             [](Shot& s) {
                 OpenPage(s, "transactions");
                 s.Press(s.Page(), "objectTransaction[1]");
             },
         .bothThemes = true},

        // Profile and the details editors.
        {.file = "profile.png",
         .start = Start::ReturningUser,
         .show = [](Shot& s) { OpenPage(s, "profile"); },
         .bothThemes = true},
        {.file = "profile-full.png",
         .start = Start::ReturningUser,
         .show = [](Shot& s) { OpenPage(s, "profile"); },
         .height = 1390},
        {.file = "delete-account.png",
         .start = Start::ReturningUser,
         .show =
             [](Shot& s) {
                 OpenFromProfile(s, "buttonDeleteAccount");
                 s.Type(s.Popup(), "inputPassword", "blue-harbor-42");
             },
         .bothThemes = true},
        {"edit-personal.png", Start::ReturningUser, [](Shot& s) { OpenFromProfile(s, "buttonEditPersonalInfo"); }},
        {"edit-paypal.png", Start::ReturningUser, [](Shot& s) { OpenFromProfile(s, "buttonEditPaypalInfo"); }},
        {"edit-bitcoin.png", Start::ReturningUser, [](Shot& s) { OpenFromProfile(s, "buttonEditBitcoinInfo"); }},
        {"edit-steam.png", Start::ReturningUser, [](Shot& s) { OpenFromProfile(s, "buttonEditSteamInfo"); }},
        {"country-modify.png", Start::ReturningUser, [](Shot& s) { OpenFromProfile(s, "buttonChangeCountry"); }},
        {.file = "country-first-setup.png",
         .start = Start::ReturningUser,
         .show =
             [](Shot& s) {
                 // The Earn page asks for the country before the first offerwall opens.
                 OpenPage(s, "coins");
                 Node& popup = s.engine.Instantiate(s.controller.templates.popups[PopupId::countryPicker](), Layer::Popup);
                 if (auto* picker = popup.GetComponent<SelectCountryBanner>()) {
                     picker->firstSetup = true;
                     picker->pageRedirect = "offersAdgatemedia";
                 }
                 s.Frames(2);
             },
         // Nothing confirmed yet: the country comes from the device's locale.
         .prepare =
             [](Setup& setup) {
                 setup.fake.device.locale = "de_AT";
                 setup.save.hasConfirmedCountry = 0;
                 setup.save.countryName.clear();
                 setup.save.countryCode.clear();
             }},
        {"about.png", Start::ReturningUser, [](Shot& s) { OpenPage(s, "aboutUs"); }},

        // Tutorial offer.
        {"tutorial-offer.png", Start::FirstRun,
         [](Shot& s) {
             ReachNewUserHome(s);
             s.Press(s.Page(), "navTutorialOffer");
             s.Frames(3);
             s.Select(s.Page(), "dropwdown[0]", 1);
             s.Select(s.Page(), "dropwdown[1]", 2);
         }},
        {"tutorial-offer-popup.png", Start::FirstRun,
         [](Shot& s) {
             ReachNewUserHome(s);
             s.Press(s.Page(), "buttonSkipTutorialOffer");
         }},

        // Rewards popups over the home page.
        {"won-chest.png", Start::ReturningUser,
         [](Shot& s) {
             ReachUpdatedHome(s);
             s.controller.DisplayWonChest("GoldChest");
         }},
        // The referral programme and the codes.
        {.file = "referral-dashboard.png",
         .start = Start::ReturningUser,
         .show =
             [](Shot& s) {
                 ReachUpdatedHome(s);
                 s.controller.isReferralPartner = 1;
                 s.Frames(2);
                 s.Press(s.Page(), "buttonViewReferralEarnings");
                 s.Frames(2);
                 s.Answer("ReferralDashboard",
                          json::WriteObject(ReferralDashboardBanner::Root{"referralDashboard", {"LIAM24", 14, 1250}}));
             },
         .bothThemes = true},
        {"referral-create-code.png", Start::ReturningUser,
         [](Shot& s) {
             ReachUpdatedHome(s);
             Node& popup = s.engine.Instantiate(CreateReferralCodeBanner::Template(), Layer::Popup);
             s.Frames(1);
             s.Type(&popup, "inputReferralCode", "LIAM24");
         }},
        {"referral-code.png", Start::ReturningUser,
         [](Shot& s) {
             ReachUpdatedHome(s);
             Node& popup = s.engine.Instantiate(PromoCodeBanner::Template(), Layer::Popup);
             s.Frames(1);
             s.Type(&popup, "inputCode", "ANNA2024");
         }},
        {"promo-code.png", Start::ReturningUser,
         [](Shot& s) {
             ReachUpdatedHome(s);
             Node& popup = s.engine.Instantiate(PromotionalCodeBanner::Template(), Layer::Popup);
             s.Frames(1);
             s.Type(&popup, "inputCode", "WELCOME100");
             s.Press(&popup, "buttonSend");
         }},
        {"rating.png", Start::ReturningUser,
         [](Shot& s) {
             OpenFromHome(s, "buttonRate");
             s.Press(s.Popup(), "stars[3]");
         }},
        {"rating-describe.png", Start::ReturningUser,
         [](Shot& s) {
             OpenFromHome(s, "buttonRate");
             s.Press(s.Popup(), "stars[1]");
             s.Press(s.Popup(), "buttonRate");
             s.Frames(2);
             s.Type(s.Popup(), "inputDescription", "The survey list was empty twice today.");
         }},
        {"balance-calculator.png", Start::ReturningUser, [](Shot& s) { OpenFromHome(s, "buttonBalanceCalculator"); }},
        {"currency-calculator.png", Start::ReturningUser,
         [](Shot& s) {
             OpenFromHome(s, "buttonCurrencyCalculator");
             s.Type(s.Popup(), "inputCoins", "2500");
         }},

        // Pages still to come, and the message popup.
        {.file = "coins.png",
         .start = Start::ReturningUser,
         .show = [](Shot& s) { OpenPage(s, "coins"); },
         .bothThemes = true},
        {"message.png", Start::ReturningUser,
         [](Shot& s) {
             OpenPage(s, "coins");
             s.controller.enableAdgem = 0;
             s.controller.SwitchPage("offersAdgem");
         }},
    };
    bool ok = true;
    for (const Scene& s : scenes) {
        ok = Render(s, dir, false) && ok;
        if (s.bothThemes) ok = Render(s, dir, true) && ok;
    }
    return ok ? 0 : 1;
}
