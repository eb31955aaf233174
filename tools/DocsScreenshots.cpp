// Renders every page and popup in the window and writes the pictures under
// docs/: quillmark-docs-screenshots [OUTPUT_DIR]
// (run from the repository root, under a display or xvfb-run).
//
// Each scene runs the whole app on fake services, the way a user would get
// there: it presses buttons, types into fields and answers the backend's
// exchanges with bodies like the real backend's. A scene that cannot reach
// its state (a node or an exchange that is not there) writes no picture and
// makes the run fail, so a renamed node or a changed flow is noticed here.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
#include "core/records/AdminDashboardCanvasData.h"
#include "core/records/StoreClass.h"
#include "home/HomeCanvas.h"
#include "net/NETREK.h"
#include "platform/ads/HouseBannerAds.h"
#include "platform/ads/HouseVideoLayer.h"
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
// In seconds, like kNow. Sample dates are kNow less multiples of these, so their age on screen is
// the same whenever the tool runs.
constexpr int kHour = 3600, kDay = 24 * kHour;

// Fills the record by position, so the arguments have to keep the order of its fields. A negative
// payout is coins leaving the account, as for the gift card below.
OfferClass::Transaction Transaction(std::string name, std::string provider, std::string id, std::string offerId,
                                    std::int32_t payout, std::string status, std::int32_t date) {
    return {std::move(name), std::move(provider), std::move(id), std::move(offerId), payout, std::move(status), date};
}

// The history on disk from earlier runs, newest first.
std::vector<OfferClass::Transaction> SavedHistory() {
    // The ids differ from those in NewTransactions, so the update check really adds rows. The
    // third entry has no name, which puts a nameless transaction into the history pictures too.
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
    // The first of these carries the offer id agm_51734, which is also one of the StartedOffers,
    // so My Offers has an offer with a credit in the history.
    return {
        Transaction("Kingdoms of Emberfall: build a castle", "AdGateMedia", "AGM_90412", "agm_51734", 450, "1",
                    kNow - 5 * kHour),
        Transaction("Daily survey", "Pollfish", "PLF_12077", "pollfish_3391", 100, "0", kNow - 40 * 60),
    };
}

// --- backend-like bodies -----------------------------------------------------

std::string Reply(std::string code, std::string data = "") {
    // The data travels as text inside the JSON: an object is written out first and then becomes a
    // quoted string of the response. Replies whose data is a plain array are put together
    // elsewhere without this helper.
    return json::WriteObject(NETREK::Response{std::move(code), std::move(data)});
}

// Repeats the sample account's own balance and coin values, so the answer does not make the
// numbers on the home page jump away from those in the save file.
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
    // Switches the six providers on. Scenes that need one off must change the controller after
    // this answer has arrived.
    m.enableAdgatemedia = m.enableIronsrc = m.enableAdgem = m.enableAyet = m.enablePollfish = m.enableZelvora = 1;
    m.coinsPerReferral = 50;
    // The transactions are a string within the root, and the root becomes a string within the
    // response, so this list is encoded as text twice over.
    root.transactions = json::WriteArray(NewTransactions());
    return Reply("updateCheckedTransactions", json::WriteObject(root));
}

// The flat account text a registration answers with.
std::string RegistrationData() {
    // Pairs of key:value joined by commas, not JSON. The reward of 250, the threshold of 5000, the
    // provider flags and the 50 coins per referral repeat UpdateCheckReply and have to be changed
    // together with it.
    const SaveController account = SampleAccount();
    return "token:" + account.token + ",userId:" + account.userId + ",coinValue:" + std::to_string(account.coinValue) +
           ",coinBuyValue:" + std::to_string(account.coinBuyValue) +
           ",tutorialOfferReward:250,"
           "minimumPaypalTreshold:5000,enableAdgatemedia:1,enableIronsrc:1,enableAdgem:1,enableAyet:1,"
           "enablePollfish:1,enableZelvora:1,coinsPerReferral:50";
}

// A 320x50 house banner: a coin and two bars standing for its text.
std::shared_ptr<const Image> HouseBanner() {
    // Painted pixel by pixel, so the tool needs no picture file. Later shapes cover earlier ones,
    // and the order of the tests in the loop is therefore the order of the layers.
    auto img = std::make_shared<Image>();
    img->width = 320;
    img->height = 50;
    img->rgba.resize(static_cast<std::size_t>(img->width * img->height * 4));
    // Takes channels from 0 to 1 and cuts them down to bytes: 0.36 becomes 91. A value outside
    // that range would not fit the byte. Alpha is full on each pixel set.
    auto set = [&](int x, int y, float r, float g, float b) {
        std::uint8_t* p = &img->rgba[static_cast<std::size_t>((y * img->width + x) * 4)];
        p[0] = static_cast<std::uint8_t>(r * 255);
        p[1] = static_cast<std::uint8_t>(g * 255);
        p[2] = static_cast<std::uint8_t>(b * 255);
        p[3] = 255;
    };
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            // Runs from 0 at the left edge to 319/320 at the right and blends each channel between
            // two colours. In the middle, at 0.5, red is 0.36 - 0.13 = 0.23.
            const float t = static_cast<float>(x) / static_cast<float>(img->width);
            set(x, y, 0.36f + (0.10f - 0.36f) * t, 0.18f + (0.55f - 0.18f) * t, 1.0f + (0.95f - 1.0f) * t);
            // Measured from the coin's centre at (26, 25). Squared distances are compared, which
            // avoids a root: the radius of 17 gives the rim, and the radius of 11 painted over it
            // gives the face.
            const int dx = x - 26, dy = y - 25;
            if (dx * dx + dy * dy <= 17 * 17) set(x, y, 1.0f, 0.80f, 0.20f);
            if (dx * dx + dy * dy <= 11 * 11) set(x, y, 0.95f, 0.66f, 0.10f);
            // The upper bar is 180 by 8 and the lower one 120 by 6. The third rectangle, 56 by 24
            // at the right, has the coin's rim colour.
            if (x >= 56 && x < 236 && y >= 14 && y < 22) set(x, y, 1, 1, 1);
            if (x >= 56 && x < 176 && y >= 29 && y < 35) set(x, y, 0.85f, 0.88f, 1.0f);
            if (x >= 252 && x < 308 && y >= 13 && y < 37) set(x, y, 1.0f, 0.80f, 0.20f);
        }
    return img;
}

// A 96x96 app icon: a rounded tile in one of a few colours with a light disc.
std::shared_ptr<const Image> OfferIcon(int k) {
    static constexpr std::uint8_t kTiles[][3] = {{91, 46, 255},  {0, 150, 136},  {255, 112, 67},
                                                 {33, 150, 243}, {156, 39, 176}, {255, 179, 0}};
    // k picks the colour and also shifts the disc. Those patterns repeat after 6, 3 and 2, so icon
    // 6 looks like icon 0 again. k must not be negative.
    const auto& tile = kTiles[k % 6];
    auto img = std::make_shared<Image>();
    img->width = img->height = 96;
    // Starts fully transparent, and the pixels skipped at the corners below stay that way.
    img->rgba.assign(96 * 96 * 4, 0);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            // How far the pixel lies beyond the straight part of the tile, which reaches 29.5 from
            // the centre; inside it the distance is 0. With the radius of 18 that adds up to the
            // half width of 47.5. The corner (0, 0) gives 18 and 18, or 648 against 324, and is
            // skipped, while (0, 48) gives 324 and is kept.
            const float dx = std::max(std::abs(x - 47.5f) - 29.5f, 0.0f);
            const float dy = std::max(std::abs(y - 47.5f) - 29.5f, 0.0f);
            if (dx * dx + dy * dy > 18 * 18) continue;
            std::uint8_t* p = &img->rgba[static_cast<std::size_t>((y * 96 + x) * 4)];
            // Moves the disc a little from icon to icon: its centre is (40, 44) for k = 0 and (52,
            // 36) for k = 5.
            const int cx = x - 40 - (k % 3) * 6, cy = y - 44 + (k % 2) * 8;
            const bool disc = cx * cx + cy * cy <= 22 * 22;
            const float shade = 1.0f - static_cast<float>(y) / 400.0f;
            // The disc is the tile colour moved four fifths of the way to white, so 91 becomes 255
            // - 164 / 5 = 223. The tile itself darkens downwards, to about 0.76 of its colour in
            // the last row.
            for (int c = 0; c < 3; ++c)
                p[c] = disc ? static_cast<std::uint8_t>(255 - (255 - tile[c]) / 5)
                            : static_cast<std::uint8_t>(static_cast<float>(tile[c]) * shade);
            p[3] = 255;
        }
    return img;
}

// Offers the sample user started, newest first, and the history rows that
// credited or took back some of them.
OfferClass::Offer StartedOffer(std::string id, std::string title, std::string provider, std::string reward,
                               std::string photoUrl) {
    // Requirements and status are the same for each sample offer; only what tells the rows apart
    // is passed in.
    OfferClass::Offer o;
    o.id = std::move(id);
    o.title = std::move(title);
    o.provider = std::move(provider);
    o.reward = std::move(reward);
    o.requirements = "Install the app, create an account and reach level 10 within 14 days.";
    // Uses o.id because the parameter id has already been moved from.
    o.clickUrl = "https://offers.example.org/start/" + o.id;
    o.photoUrl = std::move(photoUrl);
    o.status = "0";
    return o;
}

std::vector<OfferClass::Offer> StartedOffers() {
    // Two offers leave the provider empty and the last one has no picture, so the page is shown
    // with those gaps as well. The ids agm_51734 and ayet_40877 reappear as offer ids in
    // NewTransactions and OfferRows.
    return {
        StartedOffer("agm_61022", "Tile Garden: reach level 10", "AdGateMedia", "0.53",
                     "http://127.0.0.1:8340/img/tile.png"),
        StartedOffer("adgem_9120", "Pocket Ledger: start a free trial", "", "2.10",
                     "http://127.0.0.1:8340/img/ledger.jpg"),
        StartedOffer("agm_51734", "Kingdoms of Emberfall: build a castle", "AdGateMedia", "0.45",
                     "http://127.0.0.1:8340/img/ember.webp"),
        StartedOffer("ayet_40877", "Word Voyage: finish 50 puzzles", "", "1.20", "http://127.0.0.1:8340/img/anim.gif"),
        StartedOffer("zel_3310", "Quick survey about streaming", "ZELVORA", "0.30", ""),
    };
}

std::vector<OfferClass::Transaction> OfferRows() {
    // The same offer credited with 120 and two hours later reversed with -120, so the pair adds
    // nothing to the balance. The reversal has an id of its own, as it is a separate row.
    return {
        Transaction("Word Voyage: finish 50 puzzles", "ayeT-Studios", "AYT_40877R", "ayet_40877", -120, "2",
                    kNow - kHour),
        Transaction("Word Voyage: finish 50 puzzles", "ayeT-Studios", "AYT_40877", "ayet_40877", 120, "1",
                    kNow - 3 * kHour),
    };
}

// --- driving the app ---------------------------------------------------------

enum class Start { FirstRun, ReturningUser };

// What a scene works with. Every helper notes the first thing that went
// wrong and does nothing after it, so a scene reads as a plain script.
class Shot {
public:
    // Keeps references only. Render owns the four objects and declares the shot after them, so
    // they outlive it.
    Shot(FakePlatform& fake, Engine& engine, Controller& controller, DesktopWindow& window)
        : fake(fake), engine(engine), controller(controller), window_(window) {}

    FakePlatform& fake;
    Engine& engine;
    Controller& controller;

    // An empty text is the only sign of success, so Fail has to be given a message that is not
    // empty.
    bool ok() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }

    // Looks at ok() before each frame, so a scene that has failed does not go on running its
    // remaining frames.
    void Frames(int n) {
        for (int i = 0; i < n && ok(); ++i) window_.RunFrame(false);
    }

    // Asks the engine anew on each call. Scenes call this again after a page switch instead of
    // keeping the pointer, which would belong to the page before. A null result may be passed
    // straight to Find.
    Node* Page() {
        auto roots = engine.Roots(Layer::Page);
        if (roots.empty()) Fail("no page on screen");
        return roots.empty() ? nullptr : roots.back();
    }
    // The last popup in draw order lies on top of the others and is the one a user could reach.
    Node* Popup() {
        auto roots = engine.PopupsInDrawOrder();
        if (roots.empty()) Fail("no popup on screen");
        return roots.empty() ? nullptr : roots.back();
    }

    // `path` names nodes depth-first from `root`, segment by segment, as the
    // script driver does: "objectTransaction[1]/textTitle".
    Node* Find(Node* root, std::string_view path) {
        // For "objectTransaction[1]/textTitle" the first round cuts at the slash, takes index 1
        // and moves to the second node of that name; the next round looks for textTitle below it,
        // with index 0. An empty path gives the root back, and a null root gives null.
        Node* at = root;
        while (at && ok() && !path.empty()) {
            const std::size_t slash = path.find('/');
            std::string_view segment = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
            std::size_t index = 0;
            if (const std::size_t open = segment.find('['); open != std::string_view::npos) {
                // The conversion stops at the closing bracket, so that needs no cutting off. A
                // bracket not followed by a number would throw and end the run.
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
        // After an earlier failure the result is null even for a good root, and this is what makes
        // the helpers built on Find do nothing.
        return ok() ? at : nullptr;
    }

    // Null has two causes, and only a node of the wrong kind is reported here. A missing node has
    // already been noted by Find.
    template <class W>
    W* WidgetAt(Node* root, std::string_view path) {
        Node* n = Find(root, path);
        W* w = n ? n->As<W>() : nullptr;
        if (n && !w) Fail(fmt::format("\"{}\" is not the widget the scene expects", path));
        return w;
    }

    void Press(Node* root, std::string_view path) {
        if (auto* b = WidgetAt<Button>(root, path)) {
            // The handler is called directly, without a mouse event, so this check stands in for
            // the window's refusal to press a disabled button. A scene cannot get past a step that
            // a user could not take.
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
        // Runs from the newest exchange to the oldest. The test comes before the decrement, so the
        // unsigned index ends cleanly at 0 and an empty list is skipped.
        for (std::size_t i = fake.http.exchanges.size(); i-- > 0;) {
            const FakeHttp::Exchange& e = fake.http.exchanges[i];
            if (e.finished || e.cancelled) continue;
            const auto args = SentArguments(e.request);
            // The first argument must be the whole "intent=..." text, so an intent that merely
            // begins the same way does not match. The check for an empty list has to come before
            // front().
            if (args.empty() || args.front() != first) continue;
            // Moving the body inside the loop is fine because the function returns straight after.
            fake.http.Respond(i, 200, std::move(body));
            return;
        }
        Fail(fmt::format("no {} request was sent", intent));
    }

    // The house banner's picture arrives: the banner shows under the menu.
    void DeliverBanner() {
        // Answers the first waiting download of the banner's address and stops. Without such a
        // download the scene fails, since the picture would show no banner.
        for (std::size_t i = 0; i < fake.pictures.downloads.size(); ++i) {
            const auto& d = fake.pictures.downloads[i];
            if (d.url != fake.settings.ads.house_banner_url || d.finished || d.cancelled) continue;
            fake.pictures.Complete(i, HouseBanner());
            return;
        }
        Fail("the banner was not requested");
    }

    // Every offer icon asked for arrives (the banner keeps waiting).
    void DeliverIcons() {
        // Counts the icons handed out, not the downloads, so finished ones and the banner do not
        // use up a colour.
        int k = 0;
        // An index with the size read again each round, not an iterator: completing a picture runs
        // code of the app, which may ask for more pictures, and those are then served by the same
        // loop. Finding nothing to deliver is not a failure.
        for (std::size_t i = 0; i < fake.pictures.downloads.size(); ++i) {
            const auto& d = fake.pictures.downloads[i];
            if (d.finished || d.cancelled || d.url == fake.settings.ads.house_banner_url) continue;
            fake.pictures.Complete(i, OfferIcon(k++));
        }
    }

    void Fail(std::string why) {
        // Only the first problem is kept. What follows it is usually a consequence and would hide
        // the cause.
        if (ok()) problem_ = std::move(why);
    }

private:
    DesktopWindow& window_;
    std::string problem_;
};

// Frames enough for a form's fade-in, a popup's fade-out or a value label's
// refresh (every 30 frames) to finish.
constexpr int kSettle = 40;

// Refers to objects local to Render. Changes count because they are made before the save is
// encoded, the platform is put together and the templates are moved into the app.
struct Setup {
    FakePlatform& fake;
    SaveController& save;
    ApplicationTemplates& templates;
};

// The table in main fills this partly by position and partly by name, and both ways depend on the
// order of the fields. A new field belongs at the end, with a default.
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
    // Either focus may be missing, for instance without a window manager, so both are tried. With
    // neither, the sizes stay 0 and the pointer goes to (1, 1).
    SDL_Window* window = SDL_GetKeyboardFocus();
    if (!window) window = SDL_GetMouseFocus();
    int x = 0, y = 0, w = 0, h = 0;
    if (window) {
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
    }
    // Takes the zero edge where the window leaves room before it, and otherwise the first point
    // past the far side. A window of 420 by 860 at (430, 0) sends the pointer to (0, 861).
    SDL_WarpMouseGlobal(x > 0 ? 0 : x + w + 1, y > 0 ? 0 : y + h + 1);
}

// Builds a complete app for a single picture, so nothing a scene does carries over to the next one
// or to its dark twin. The steps are: prepare the device, launch, run the script, settle, check,
// and write. Locals go away in reverse order, the window before the engine and the engine before
// the fakes they use.
bool Render(const Scene& scene, const std::string& dir, bool dark) {
    FakePlatform fake;
    fake.settings.ads.house_banner_url = "http://127.0.0.1:8340/img/banner.png";
    fake.settings.app.theme = dark ? "dark" : "light";
    SaveController save = SampleAccount();
    ApplicationTemplates templates = MakeApplicationTemplates();
    Setup setup{fake, save, templates};
    if (scene.prepare) scene.prepare(setup);
    // A first run gets no files and so starts like a new device. Changes that prepare makes to the
    // save therefore count only for a returning user.
    if (scene.start == Start::ReturningUser) {
        fake.storage.files["data.bin"] = save.Encode();
        fake.storage.files["Transactions.json"] = json::WriteArray(SavedHistory());
    }
    // The desktop's banner SDK over the fake picture service, so that a
    // scene can make a banner appear by delivering its picture.
    HouseBannerAds bannerAds(fake.pictures, fake.log, fake.settings.ads.house_banner_url);
    Platform platform{fake.clock,       fake.http, fake.pictures, fake.storage, fake.fileWriter, fake.device,
                      fake.adMediation, bannerAds, fake.log,      fake.culture, fake.settings};
    Engine engine(platform);
    // The ads need the engine and the engine is built on a platform that holds the ads, so the
    // link back is made in a second step, before the app is created.
    bannerAds.Attach(engine);
    // The templates are moved into the app here; afterwards they are reached through the
    // controller.
    Controller& controller = CreateApplication(engine, std::move(templates));
    WindowOptions options;
    // The window works on the fake clock, so waiting is counted in frames and a slow machine gets
    // the same picture as a fast one.
    options.virtualClock = &fake.clock;
    options.height = scene.height;
    options.width = scene.width;
    auto window = DesktopWindow::Open(engine, options);
    if (!window) {
        std::fprintf(stderr, "%s\n", window.error().message.c_str());
        return false;
    }
    // Done before the first frame, so that no widget is drawn hovered from the start.
    MovePointerAway();
    Shot shot(fake, engine, controller, **window);
    shot.Frames(scene.lead);
    if (scene.show) scene.show(shot);
    shot.Frames(scene.settle);
    // Comes before the screenshot, so a scene that lost its way writes nothing. A picture from an
    // earlier run under the same name stays as it was.
    if (!shot.ok()) {
        std::fprintf(stderr, "%s: %s\n", scene.file, shot.problem().c_str());
        return false;
    }
    std::string file = scene.file;
    // Turns "history.png" into "history-dark.png". A scene's file name must contain ".png", or the
    // insert would throw.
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

// Also serves as the whole script of the welcome picture, where the address is typed but not sent.
void TypeEmail(Shot& s) {
    s.Type(s.Page(), "inputEmail", kNewEmail);
}

void ReachCreatePassword(Shot& s) {
    TypeEmail(s);
    s.Press(s.Page(), "buttonProceed");
    // The frame lets the press take effect, because Answer fails when the request is not yet among
    // the exchanges.
    s.Frames(1);
    // This answer leads to the form for a new password; the login scene sends "eMailExists" at the
    // same point and gets the other form.
    s.Answer("CheckEmailExists", Reply("eMailNotExists"));
    s.Frames(kSettle);
}

// Carries on from ReachCreatePassword, and ReachNewUserHome carries on from here, so a change to
// this step touches each scene that starts from a new account.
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
    // The answer sets the balance and the provider flags. Scenes that want other values set them
    // on the controller after this call, or they would be overwritten.
    s.Answer("CheckUpdates", UpdateCheckReply());
    s.Frames(kSettle);
}

void OpenPage(Shot& s, const char* page) {
    ReachUpdatedHome(s);
    // Goes to the page through the controller instead of the menu. The few frames after it let the
    // new page open before a scene looks for its nodes.
    s.controller.SwitchPage(page);
    s.Frames(3);
}

// Store listings as the local backend seeds them, with their pictures.
std::string StoreListingsReply(const std::string& type) {
    std::vector<StoreClass::Listing> listings;
    const auto add = [&](const char* name, double price, const char* delivery, const char* description,
                         const char* top = "", const char* other = "") {
        StoreClass::Listing l;
        // Ids count from 1 in the order of the calls, because the listing is not in the list yet.
        // The picture address is made from the id, so it stays unique within a reply.
        l.id = static_cast<std::int32_t>(listings.size() + 1);
        l.type = type;
        l.name = name;
        l.price = price;
        l.deliveryTime = delivery;
        l.description = description;
        // Prizes are one text with commas between the names. Gift cards leave both lists empty.
        l.topPrizes = top;
        l.otherPrizes = other;
        l.icon = "http://127.0.0.1:8340/img/listing" + std::to_string(l.id) + ".png";
        listings.push_back(std::move(l));
    };
    if (type == "mystery") {
        add("Steam Game Mystery Box", 2.49, "Within 24 hours",
            "Open it for a random Steam game key. Every box holds a game; one in twenty holds a top title.",
            "Elden Ring,Cyberpunk 2077,Red Dead Redemption 2",
            "Terraria,Stardew Valley,Hollow Knight,Celeste,Among Us");
        add("Tech Mystery Box", 9.99, "5-10 business days", "A surprise gadget shipped to your address.",
            "Nintendo Switch OLED,AirPods Pro,Kindle Paperwhite", "USB-C Fast Charger,Phone Stand");
    } else {
        add("Amazon Gift Card $10", 10, "Within 24 hours",
            "A $10 Amazon.com gift code, e-mailed to you. Redeem it at checkout or in your account.");
        add("Google Play Gift Code $5", 5, "Within 24 hours",
            "A $5 Google Play code for apps, games, films and books. US store only.");
        add("Steam Wallet Code $20", 20, "Within 24 hours", "Adds $20 to your Steam Wallet.");
        add("Apple Gift Card $15", 15, "Within 24 hours", "A $15 Apple Gift Card for the App Store and more.");
    }
    // The listings go in as a real JSON array here, not as quoted text as in Reply. A type other
    // than "mystery" gets the gift cards.
    return json::WriteObject(StoreClass::Root{"rListingsReceived", listings});
}

// The listings page of a type with its pictures, and optionally a card's popup.
void OpenStoreListings(Shot& s, const char* button, const std::string& type, int card = -1) {
    OpenPage(s, "withdraw");
    s.Frames(kSettle);
    s.Press(s.Page(), button);
    s.Frames(3);
    s.Answer("GetStoreListings", StoreListingsReply(type));
    // Cards ask for their pictures once the answer has been shown, so there have to be frames
    // before the delivery. Delivering earlier would find nothing and leave the cards without
    // pictures.
    s.Frames(3);
    s.DeliverIcons();
    s.Frames(3);
    // The default of -1 stops at the list. Otherwise the card is counted from 0, so 1 opens the
    // second card.
    if (card < 0) return;
    s.Press(s.Page(), "objectListings[" + std::to_string(card) + "]");
    s.Frames(3);
}

// My Offers with the sample user's started offers and their pictures.
void OpenMyOffers(Shot& s) {
    ReachUpdatedHome(s);
    // Set directly on the controller and before the page is opened, so the page finds the offers
    // and their history rows when it is built.
    s.controller.myOffers = StartedOffers();
    // Each row is added at the head, as the update check adds them: oldest first.
    const auto rows = OfferRows();
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) s.controller.AddTransaction(*row);
    s.controller.SwitchPage("myOffers");
    s.Frames(3);
    s.DeliverIcons();
    s.Frames(2);
}

// The giveaways page over a fresh backend list: open draws first, then the
// ended ones with their winners; the pictures delivered.
void OpenGiveaways(Shot& s) {
    ReachUpdatedHome(s);
    // Set after the update check, which would replace it. 1750 is more than the highest entry fee
    // in the list below, 750.
    s.controller.coins = 1750;
    s.controller.SwitchPage("viewGiveaways");
    s.Frames(3);
    s.Answer(
        "GetGiveawayListings",
        R"({"code":"rGiveawaysReceived","data":[)"
        R"({"id":4,"code":"GW-STEAM-50","name":"$50 Steam Wallet Giveaway","entryFee":100,"started":1765000000,)"
        R"("ends":1767830400,"icon":"http://127.0.0.1:8340/img/giveaway-steam.png","participants":3,"status":1,"winner":""},)"
        R"({"id":2,"code":"GW-AMAZON-100","name":"$100 Amazon Gift Card Giveaway","entryFee":250,"started":1765000000,)"
        R"("ends":1768435200,"icon":"http://127.0.0.1:8340/img/giveaway-amazon.png","participants":41,"status":1,"winner":""},)"
        R"({"id":1,"code":"GW-PS5-SLIM","name":"PlayStation 5 Slim Giveaway","entryFee":500,"started":1765000000,)"
        R"("ends":1769644800,"icon":"http://127.0.0.1:8340/img/giveaway-ps5.png","participants":128,"status":1,"winner":""},)"
        R"({"id":5,"code":"GW-IPHONE-15","name":"iPhone 15 Giveaway","entryFee":750,"started":1760000000,)"
        R"("ends":1764000000,"icon":"http://127.0.0.1:8340/img/giveaway-iphone.png","participants":1284,"status":0,"winner":"Jessica M."}]})");
    s.Frames(2);
    // The answer is shown during the two frames before this, and only then are the giveaway
    // pictures waiting to be served.
    s.DeliverIcons();
    s.Frames(2);
}

// An offer wall over a cached AdGem list, its icons delivered.
void OpenOfferwall(Shot& s) {
    ReachUpdatedHome(s);
    const struct {
        const char* name;
        const char* amount;
    } offers[] = {{"Dragonforge Legends", "425"},  {"Harvest Valley Farm", "250"},   {"Word Quest Daily", "75"},
                  {"Merge Mansion Story", "300"},  {"Budget Buddy: Sign up", "150"}, {"Tile Match Journey", "50"},
                  {"Crypto Quest Academy", "525"}, {"Sky Racer 3D", "175"}};
    // Starts from an empty list, so the wall shows the eight offers below and nothing else.
    s.controller.adgemOfferList.clear();
    int k = 0;
    for (const auto& o : offers) {
        AdGemFeed::OfferAdgem offer;
        // The increment comes later, at the picture address, so both use the same number: the
        // first offer is campaign 15420 with offer-0.png.
        offer.campaign_id = std::to_string(15420 + k);
        offer.name = o.name;
        offer.amount = o.amount;
        offer.icon = "http://127.0.0.1:8340/img/offer-" + std::to_string(k++) + ".png";
        s.controller.adgemOfferList.push_back(offer);
    }
    // Marks the list as just fetched, so the wall works from it. No request is answered in this
    // script.
    s.controller.updatedAdgemOfferTime = s.controller.GetUnix();
    s.controller.SwitchPage("offersAdgem");
    s.Frames(3);
    // No frames follow here, because Render runs the settling frames after each script.
    s.DeliverIcons();
}

// The survey wall over a cached list.
void OpenSurveys(Shot& s) {
    ReachUpdatedHome(s);
    s.controller.pollfishSurveyList.clear();
    const int surveys[][3] = {{50120, 75, 5}, {50133, 150, 12}, {50141, 110, 8}, {50152, 240, 20}, {50167, 60, 3}};
    // The three numbers are the id, survey_cpa and survey_loi, in that order.
    for (const auto& v : surveys) {
        PollfishFeed::Survey survey;
        survey.survey_id = v[0];
        survey.survey_cpa = v[1];
        survey.survey_loi = v[2];
        s.controller.pollfishSurveyList.push_back(survey);
    }
    // The surveys have a time of their own, apart from that of the AdGem list, and it has to be
    // set before the page opens.
    s.controller.updatedPollfishOfferTime = s.controller.GetUnix();
    s.controller.SwitchPage("offersPollfish");
    s.Frames(3);
}

// Leaves the dialog of the pressed button open, so a scene can go on with s.Popup(), as the
// account deletion does.
void OpenFromProfile(Shot& s, const char* button) {
    OpenPage(s, "profile");
    s.Press(s.Page(), button);
    s.Frames(2);
}

// The counterpart for buttons of the home page. The update check is answered first, so the dialog
// opens over the loaded page.
void OpenFromHome(Shot& s, const char* button) {
    ReachUpdatedHome(s);
    s.Press(s.Page(), button);
    s.Frames(2);
}

// A prize picture: a gold coin on a soft disc of the kind's colour.
std::shared_ptr<const Image> PrizePicture(int seed) {
    constexpr int kSide = 96;
    auto img = std::make_shared<Image>();
    img->width = img->height = kSide;
    img->rgba.assign(static_cast<std::size_t>(kSide * kSide * 4), 0);
    // Four soft backgrounds chosen by the seed modulo 4. The seed must not be negative.
    const float hue[][3] = {{0.99f, 0.88f, 0.80f}, {0.86f, 0.92f, 0.99f}, {0.90f, 0.98f, 0.88f}, {0.97f, 0.88f, 0.98f}};
    const float* back = hue[seed % 4];
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Distances from the centre (48, 48), kept as squares so that they compare with
            // squared radii without a root.
            const int dx = x - kSide / 2, dy = y - kSide / 2, d = dx * dx + dy * dy;
            std::uint8_t* p = &img->rgba[static_cast<std::size_t>((y * kSide + x) * 4)];
            auto set = [&](float r, float g, float b) {
                p[0] = static_cast<std::uint8_t>(r * 255);
                p[1] = static_cast<std::uint8_t>(g * 255);
                p[2] = static_cast<std::uint8_t>(b * 255);
                p[3] = 255;
            };
            // Drawn from back to front: the disc of radius 46, the coin's rim at 26, its face at
            // 20, and a bar 7 wide and 23 high in the rim's colour. Pixels beyond 46 stay
            // transparent.
            if (d <= 46 * 46) set(back[0], back[1], back[2]);
            if (d <= 26 * 26) set(0.93f, 0.62f, 0.08f);
            if (d <= 20 * 20) set(1.0f, 0.80f, 0.20f);
            if (std::abs(dx) <= 3 && std::abs(dy) <= 11) set(0.93f, 0.62f, 0.08f);
        }
    return img;
}

// The Wood Chest's prizes as the backend lists them.
std::string WoodChestItems() {
    const char* titles[] = {"Pocket Change (10 Coins)", "Coin Pouch (25 Coins)", "Coin Stack (50 Coins)",
                            "Lucky Clover (100 Coins)", "Woodland Jackpot (250 Coins)"};
    std::vector<ChestInfoCanvasData::Datum> prizes;
    // Ids and picture numbers run from 1 to 5 while k runs from 0. The prize with id 4 is
    // therefore the 100 coins that the won-item scene draws.
    for (int k = 0; k < 5; ++k)
        prizes.push_back({k + 1, titles[k], fmt::format("http://127.0.0.1:8340/img/prize-{}.png", k + 1), "", k});
    // Doubled braces are single ones in the output. The prizes stand in the data as an array, not
    // as quoted text.
    return fmt::format(R"({{"code":"successChestItems","data":{}}})", json::WriteArray(prizes));
}

// Every prize picture asked for arrives.
void DeliverPrizePictures(Shot& s) {
    for (std::size_t i = 0; i < s.fake.pictures.downloads.size(); ++i) {
        const auto& d = s.fake.pictures.downloads[i];
        // Recognises prizes by the address that WoodChestItems gives them; the two must be changed
        // together. Other pictures are left waiting.
        if (d.finished || d.cancelled || d.url.find("/img/prize-") == std::string::npos) continue;
        // The seed is the position among the downloads, so a prize whose picture is asked for
        // again later may get another background.
        s.fake.pictures.Complete(i, PrizePicture(static_cast<int>(i)));
    }
}

// The chests the account holds: the update check has just set the counts
// the backend knows, so the scene gives them after it.
struct Chests {
    // A scene names only the kinds it wants, as in {.wood = 1, .silver = 2}, and the rest are 0.
    std::int32_t wood = 0, iron = 0, bronze = 0, silver = 0, gold = 0;
};

// The coins page on one of its tabs.
void OpenCoinsTab(Shot& s, int tab, Chests chests = {}) {
    ReachUpdatedHome(s);
    Controller& c = s.controller;
    // Each count is assigned, zeros included, so a kind the scene does not name is shown as empty
    // whatever the account held.
    c.woodChests = chests.wood;
    c.ironChests = chests.iron;
    c.bronzeChests = chests.bronze;
    c.silverChests = chests.silver;
    c.goldChests = chests.gold;
    c.SwitchPage("coins");
    s.Frames(3);
    // Tabs count from 0; the scenes use 1 for the chests, 2 for the codes and 3 for the referral.
    s.Press(s.Page(), fmt::format("menuButtons[{}]", tab));
    s.Frames(2);
}

// The Wood Chest's page with its prizes shown.
void OpenWoodChest(Shot& s, std::int32_t woodChests) {
    // The count decides whether a chest is there to be opened, so the scenes ask for at least one.
    OpenCoinsTab(s, 1, {.wood = woodChests});
    s.Press(s.Page(), "buttonViewChestWood");
    s.Frames(3);
    // The prizes have to arrive first, since their pictures are asked for only when they are
    // shown; DeliverPrizePictures then has something to serve.
    s.Answer("GetChestInfo", WoodChestItems());
    s.Frames(2);
    DeliverPrizePictures(s);
    s.Frames(2);
}

// The PayPal withdrawal page moved on to `step` (4: the request is on its way).
void OpenPaypalStep(Shot& s, int step, std::int32_t coins = 6000) {
    ReachUpdatedHome(s);
    // The default of 6000 lies above the minimum of 5000 from UpdateCheckReply, so the steps can
    // be walked through. The balance scene passes 2500 to show an account below it.
    s.controller.coins = coins;
    s.controller.SwitchPage("withdrawPaypal");
    s.Frames(3);
    // Steps 0 to 2 press the Continue button of their own panel and step 3 sends the request. With
    // step = 2 the presses are panels[0] and panels[1]. Nobody answers the request of step 4, so
    // the page stays in its sending state. Larger steps have no button to press.
    for (int k = 0; k < step; ++k) {
        s.Press(s.Page(),
                k == 3 ? std::string("buttonSendWithdrawRequest") : fmt::format("panels[{}]/buttonContinue", k));
        s.Frames(2);
    }
}

// The store page's delivery-status tab with orders at each stage.
void OpenDeliveryStatus(Shot& s) {
    ReachUpdatedHome(s);
    s.controller.SwitchPage("withdraw");
    s.Frames(3);
    s.Press(s.Page(), "menuButtons[1]");
    s.Frames(2);
    // Newest first, at stages 0, 1 and 2. The last field changes with the stage: empty, an
    // expected time, and a day.
    const std::vector<StoreClass::Delivery> orders = {
        {41, "ord-41", "PayPal withdrawal: 6.00 USD", kNow - 2 * kHour, 0, ""},
        {38, "ord-38", "$10 Steam Gift Card", kNow - 2 * kDay, 1, "Within 2 days"},
        {31, "ord-31", "Mystery Box: Gamer", kNow - 6 * kDay, 2, "2023-11-12"},
    };
    s.Answer("GetPurchases", fmt::format(R"({{"code":"successGetPurchases","data":{}}})", json::WriteArray(orders)));
    s.Frames(2);
}

// The admin dashboard with a day's transactions of several users, a
// revocation among them; the provider pictures arrive.
void OpenAdminDashboard(Shot& s) {
    ReachUpdatedHome(s);
    // The scene that uses this sets an admin access code in its prepare step, before the app is
    // created.
    s.controller.SwitchPage("adminDashboard");
    s.Frames(3);
    struct Row {
        const char* provider;
        std::int32_t payout;
        std::int32_t minutesAgo;
    };
    constexpr Row kRows[] = {{"AdGateMedia", 1850, 4}, {"AdGem", 420, 11},        {"OfferToro", -90, 26},
                             {"Pollfish", 75, 38},     {"AyeTStudios", 1200, 52}, {"ZELVORA", 300, 67},
                             {"AdGem", 0, 70},         {"AdGateMedia", 640, 85},  {"Pollfish", 60, 101}};
    std::vector<AdminDashboardCanvasData::Transaction> list;
    // Read from the controller, not taken from kNow, because the frames run so far have moved the
    // fake clock on.
    const std::int32_t now = s.controller.GetUnix();
    std::int32_t id = 900;
    for (const Row& r : kRows) {
        AdminDashboardCanvasData::Transaction t;
        // Ids count down from 900 while the rows get older, so the newest transaction has the
        // highest id, as in a real list.
        t.id = id--;
        t.name = "Offer " + std::to_string(t.id);
        t.provider = r.provider;
        t.payout = r.payout;
        // Only the row with -90 becomes a revocation with status "2"; the row with a payout of 0
        // keeps "1".
        t.status = r.payout < 0 ? "2" : "1";
        t.date = now - r.minutesAgo * 60;
        list.push_back(std::move(t));
    }
    // The answer is matched by the intent the page sends, which is "test". The list is joined in
    // as a plain array.
    s.Answer("test", R"({"code":"transactionsListed","data":)" + json::WriteArray(list) + "}");
    s.Frames(2);
    s.DeliverIcons();
    s.Frames(2);
}

}  // namespace

int main(int argc, char** argv) {
    // Without an argument the pictures go to docs, relative to the working directory, which is why
    // the tool is run from the repository root.
    const std::string dir = argc > 1 ? argv[1] : "docs";
    const Scene scenes[] = {
        // The launch page lives for one frame; held here, it stays on screen.
        {.file = "launching.png",
         .start = Start::ReturningUser,
         .prepare =
             [](Setup& setup) {
                 // Wraps the page's own template and switches off the component that would move on
                 // to the next page. This works because prepare runs before the templates are
                 // handed to the app.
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
             // The address is known this time, so the page shows the login form and its single
             // password field.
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

        // Offers.
        {.file = "my-offers.png", .start = Start::ReturningUser, .show = OpenMyOffers, .bothThemes = true},
        {.file = "offer-details.png",
         .start = Start::ReturningUser,
         .show =
             [](Shot& s) {
                 OpenMyOffers(s);
                 s.Press(s.Page(), "objectOffers[2]");
             },
         .bothThemes = true},

        // Administration.
        {.file = "admin-dashboard.png",
         .start = Start::ReturningUser,
         .show = OpenAdminDashboard,
         .prepare = [](Setup& setup) { setup.fake.settings.admin.access_code = "docs-admin-code"; },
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
                 // The password is filled in, but the deletion is not confirmed, so the dialog is
                 // still open for the picture.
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
                 Node& popup =
                     s.engine.Instantiate(s.controller.templates.popups[PopupId::countryPicker](), Layer::Popup);
                 // The fields are set before the next frame, so the picker's first frame already
                 // knows that it is a first setup and where to go afterwards.
                 if (auto* picker = popup.GetComponent<SelectCountryBanner>()) {
                     picker->firstSetup = true;
                     picker->pageRedirect = "offersAdgatemedia";
                 }
                 s.Frames(2);
             },
         // Nothing confirmed yet: the country comes from the device's locale.
         .prepare =
             [](Setup& setup) {
                 // These changes reach the app in two ways: the locale through the fake device,
                 // and the cleared country through the save, which is encoded after this runs.
                 setup.fake.device.locale = "de_AT";
                 setup.save.hasConfirmedCountry = 0;
                 setup.save.countryName.clear();
                 setup.save.countryCode.clear();
             }},
        {.file = "giveaways.png", .start = Start::ReturningUser, .show = OpenGiveaways, .bothThemes = true},
        {.file = "giveaway-details.png",
         .start = Start::ReturningUser,
         .show =
             [](Shot& s) {
                 OpenGiveaways(s);
                 s.Press(s.Page(), "objectListings[0]");
             },
         .bothThemes = true},
        {"about.png", Start::ReturningUser, [](Shot& s) { OpenPage(s, "aboutUs"); }},
        // The house ad network's rewarded video, a few seconds in.
        {"rewarded-video.png", Start::ReturningUser,
         [](Shot& s) {
             s.engine.Instantiate(HouseVideoLayer::Template(15, {}, {}), Layer::Popup);
             s.Frames(250);
         }},

        // Tutorial offer.
        {"tutorial-offer.png", Start::FirstRun,
         [](Shot& s) {
             ReachNewUserHome(s);
             s.Press(s.Page(), "navTutorialOffer");
             s.Frames(3);
             // The name must be spelled as the page spells it, or the scene fails. Each index
             // picks one of the two dropdowns, and the last number is the option chosen in it.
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
                 // Has to follow the update check and precede the press. The two frames let the
                 // home page take up the new state before its earnings button is used.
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
             // A frame passes between creating the popup and typing, so that its components are
             // running when the text comes in. The popup itself is used as the root, so the path
             // cannot land on another one.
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
             // The code is sent and no answer follows, so the picture shows the popup while it
             // waits.
             s.Press(&popup, "buttonSend");
         }},
        {"rating.png", Start::ReturningUser,
         [](Shot& s) {
             OpenFromHome(s, "buttonRate");
             // Indices start at 0, so this is the fourth star; the next scene takes the second and
             // then goes on to the field for a description.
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

        // The coins page, its tabs, the chests and the earn settings.
        {.file = "coins.png",
         .start = Start::ReturningUser,
         .show = [](Shot& s) { OpenPage(s, "coins"); },
         .height = 1000,
         .bothThemes = true},
        // Offer walls.
        {.file = "offerwall.png", .start = Start::ReturningUser, .show = OpenOfferwall, .bothThemes = true},
        {"surveys.png", Start::ReturningUser, OpenSurveys},
        {.file = "coins-welcome-reward.png",
         .start = Start::ReturningUser,
         .show = [](Shot& s) { OpenPage(s, "coins"); },
         .prepare = [](Setup& setup) { setup.save.finishedTutorialOffer = 0; }},
        {.file = "coins-chests.png",
         .start = Start::ReturningUser,
         .show = [](Shot& s) { OpenCoinsTab(s, 1, {.wood = 1, .silver = 2}); },
         .height = 1000,
         .bothThemes = true},
        {"coins-codes.png", Start::ReturningUser, [](Shot& s) { OpenCoinsTab(s, 2); }},
        {"coins-referral.png", Start::ReturningUser, [](Shot& s) { OpenCoinsTab(s, 3); },
         [](Setup& setup) { setup.save.usedReferralCode = 0; }},
        {"earn-settings.png", Start::ReturningUser,
         [](Shot& s) {
             OpenPage(s, "coins");
             s.Press(s.Page(), "buttonOpenSettings");
             s.Frames(2);
         }},
        {.file = "chest-page.png",
         .start = Start::ReturningUser,
         .show = [](Shot& s) { OpenWoodChest(s, 2); },
         .height = 1000,
         .bothThemes = true},
        {.file = "chest-won-item.png",
         .start = Start::ReturningUser,
         .show =
             [](Shot& s) {
                 OpenWoodChest(s, 1);
                 s.Press(s.Page(), "buttonAction");
                 s.Frames(2);
                 // winId 4 and 100 coins name the same prize as the fourth entry of
                 // WoodChestItems. The two have to agree, or the picture would show one prize and
                 // the amount of another.
                 s.Answer("OpenChest", R"({"code":"successChestOpen","data":null,"winId":4,"winCoins":100})");
                 s.Frames(3);
                 // A second delivery, for pictures asked for since the chest was opened; the first
                 // was made on the chest page.
                 DeliverPrizePictures(s);
             }},
        // The PayPal withdrawal, step by step, and the delivery status.
        {.file = "paypal-balance.png",
         .start = Start::ReturningUser,
         .show = [](Shot& s) { OpenPaypalStep(s, 0, 2500); },
         .bothThemes = true},
        {"paypal-how.png", Start::ReturningUser, [](Shot& s) { OpenPaypalStep(s, 1); }},
        {"paypal-conversion.png", Start::ReturningUser, [](Shot& s) { OpenPaypalStep(s, 2); }},
        {.file = "paypal-summary.png",
         .start = Start::ReturningUser,
         .show = [](Shot& s) { OpenPaypalStep(s, 3); },
         .bothThemes = true},
        {"paypal-sending.png", Start::ReturningUser, [](Shot& s) { OpenPaypalStep(s, 4); }},
        {.file = "delivery-status.png",
         .start = Start::ReturningUser,
         .show = OpenDeliveryStatus,
         .height = 1000,
         .bothThemes = true},
        // The store.
        {.file = "store.png",
         .start = Start::ReturningUser,
         .show = [](Shot& s) { OpenPage(s, "withdraw"); },
         .bothThemes = true},
        {"store-listings.png", Start::ReturningUser,
         [](Shot& s) { OpenStoreListings(s, "buttonViewListingsGiftcode", "giftcode"); }},
        {"listing-popup.png", Start::ReturningUser,
         [](Shot& s) { OpenStoreListings(s, "buttonViewListingsGiftcode", "giftcode", 1); }},
        {.file = "mystery-box.png",
         .start = Start::ReturningUser,
         .show = [](Shot& s) { OpenStoreListings(s, "buttonViewListingsMystery", "mystery", 0); },
         .height = 1000},
        // The message popup.
        {"message.png", Start::ReturningUser,
         [](Shot& s) {
             OpenPage(s, "coins");
             // Undoes the flag the update check has just set, so the switch below brings up the
             // message popup in place of the offer wall.
             s.controller.enableAdgem = 0;
             s.controller.SwitchPage("offersAdgem");
         }},
    };
    bool ok = true;
    for (const Scene& s : scenes) {
        // The call stands before "&& ok" on purpose: the other way round, one failed scene would
        // keep the later ones from being rendered. This way a single run reports each scene that
        // fails.
        ok = Render(s, dir, false) && ok;
        if (s.bothThemes) ok = Render(s, dir, true) && ok;
    }
    // One failed scene or dark twin is enough for status 1, even though the other pictures have
    // been written.
    return ok ? 0 : 1;
}
