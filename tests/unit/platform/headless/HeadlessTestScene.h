/*
 * Sets up a fake platform, an engine and a drawn scene, and runs scripts against them. Run feeds
 * its text to a ScriptRunner whose host points back into the scene, so printed lines land in out,
 * page requests in switches, and frames pass through the counting driver to the headless one and
 * on to the engine. Tests then read these records or the widgets themselves. The records add up
 * over several runs on one scene.
 */
#pragma once
// A small scene for the driver tests: a page with one widget of each kind, two
// popups whose creation order differs from their drawing order, and a menu.

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/OpenedAddresses.h"
#include "platform/engine/Engine.h"
#include "platform/headless/FrameDriver.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/ui/Builder.h"
#include "support/FakePlatform.h"
#include "support/NodeLookup.h"

// Counts the frames a script asks for, paced or not, and can play a window
// that the user closes after some frames.
class CountingDriver final : public FrameDriver {
public:
    explicit CountingDriver(FrameDriver& inner) : inner_(inner) {}
    void RunFrame(bool paced) override {
        // The conditional yields the counter itself, not a copy, so the increment reaches the
        // member. Counting comes first, so a frame that throws is counted too.
        ++(paced ? paced_ : unpaced_);
        inner_.RunFrame(paced);
    }
    Result<void> Screenshot(const std::string& path) override { return inner_.Screenshot(path); }
    // A negative quitAfter_ means the window stays open. Paced and unpaced frames count together:
    // with 2, one frame of each kind closes it.
    bool QuitRequested() const override { return quitAfter_ >= 0 && paced_ + unpaced_ >= quitAfter_; }

    int paced() const { return paced_; }
    int unpaced() const { return unpaced_; }
    int total() const { return paced_ + unpaced_; }
    void QuitAfterForTesting(int frames) { quitAfter_ = frames; }

private:
    FrameDriver& inner_;
    int paced_ = 0;
    int unpaced_ = 0;
    int quitAfter_ = -1;
};

// Drivers, listeners and hosts keep references or pointers into this object, so it must stay where
// it was built for as long as they are used.
struct HeadlessTestScene {
    static constexpr double kStart = 1'700'000'000.0;

    FakePlatform fake;
    Engine engine{fake.platform};
    HeadlessDriver headless{engine, &fake.clock};
    // The order of these members matters: the engine needs the platform, the headless driver the
    // engine and the clock, and this one the headless driver.
    CountingDriver frames{headless};
    std::ostringstream out;
    // The transparent std::less<> lets readState look up a string_view without building a string
    // first.
    std::map<std::string, std::string, std::less<>> state{
        {"page", "home"}, {"coins", "120"}, {"name", "Ann Lee"}, {"token", "secret-token-1234"}};
    // Copied into the host by Host(), so a test must change it before Run. It only tells the
    // script runner what to assume: the headless driver moves the fake clock either way.
    bool virtualClock = true;

    // These four pointers do not own their nodes; the engine does. After Destroy and a frame they
    // dangle.
    Node* page = nullptr;
    Node* lowerPopup = nullptr;
    Node* upperPopup = nullptr;
    Node* menu = nullptr;
    int proceedClicks = 0;
    std::vector<std::string> emailChanges;
    std::vector<std::string> emailEnds;
    // The pages the script asked the router for; a router that takes them all.
    std::vector<std::string> switches;
    OpenedAddresses opened;

    HeadlessTestScene() {
        fake.clock.Set(kStart);
        auto root = ui::Panel("pageHome");
        root->AddChild(ui::Title("textTitle", "Home"));
        root->AddChild(ui::MakeButton("buttonProceed", "Proceed", Colors::Accent));
        root->AddChild(ui::MakeButton("buttonHidden", "Hidden")).visible = false;
        root->AddChild(ui::MakeButton("buttonLocked", "Locked")).As<Button>()->usable = false;
        Node& hiddenPanel = root->AddChild(ui::Panel("panelHidden"));
        hiddenPanel.visible = false;
        // The button's own flag stays true while its parent is hidden, which lets tests tell the
        // flag from what is really shown.
        hiddenPanel.AddChild(ui::MakeButton("buttonInside", "Inside"));
        root->AddChild(ui::Input("inputEmail", "E-mail"));
        root->AddChild(ui::Input("inputPassword", "Password", true)).As<InputField>()->text = "hunter2";
        root->AddChild(ui::MakeDropdown("dropdownCountry", {"Austria", "Brazil", "Chile"}));
        root->AddChild(ui::MakeToggle("toggleTerms", "I agree"));
        root->AddChild(ui::MakePicture("imageIcon", 32, 32, Colors::Grey));
        root->AddChild(ui::MakeScrollbar("scrollOffers")).As<Scrollbar>()->value = 0.25f;
        Node& fade = root->AddChild(ui::Panel("groupFade"));
        ui::AddOpacityGroup(fade, 0.5f);
        // Four cards share one name and hold "0", "10", "20" and "30", so a test can tell by the
        // text which one an index found: objectOffers[2] holds "20".
        for (int i = 0; i < 4; ++i) {
            Node& card = root->AddChild(ui::Card("objectOffers"));
            card.AddChild(ui::Text("textReward", std::to_string(i * 10)));
        }
        page = &engine.Instantiate(std::move(root), Layer::Page);
        WidgetAt<Button>(page, "buttonProceed").onClick.AddListener([this] { ++proceedClicks; });
        auto* email = &WidgetAt<InputField>(page, "inputEmail");
        email->onValueChanged.AddListener([this](const std::string& t) { emailChanges.push_back(t); });
        email->onEndEdit.AddListener([this](const std::string& t) { emailEnds.push_back(t); });

        // Created first but drawn on top.
        upperPopup = &engine.Instantiate(MakePopup("popupUpper", "upper"), Layer::Popup);
        upperPopup->drawOrder = 1;
        lowerPopup = &engine.Instantiate(MakePopup("popupLower", "lower"), Layer::Popup);

        auto bar = ui::Row("mainMenu");
        for (int i = 0; i < 5; ++i) bar->AddChild(ui::MakeButton("mainMenuButtons", "tab " + std::to_string(i)));
        menu = &engine.Instantiate(std::move(bar), Layer::Menu);
    }

    static std::unique_ptr<Node> MakePopup(std::string name, std::string message) {
        auto popup = ui::Card(std::move(name));
        popup->AddChild(ui::Text("textMessage", std::move(message)));
        popup->AddChild(ui::MakeButton("buttonClose", "Close"));
        return popup;
    }

    ScriptHost Host() {
        return ScriptHost{
            .engine = engine,
            .frames = frames,
            .virtualClock = virtualClock,
            .readState = [this](std::string_view field) -> std::optional<std::string> {
                auto it = state.find(field);
                // An unknown field gives nullopt, not an empty string, so the two can be told
                // apart.
                if (it == state.end()) return std::nullopt;
                return it->second;
            },
            .out = out,
            .switchPage =
                [this](std::string_view name) {
                    // The page state changes at once, so a script can check it on the next line
                    // without running a frame. The page node in the engine stays the same.
                    switches.emplace_back(name);
                    state["page"] = std::string(name);
                },
            .opened = &opened,
        };
    }

    // Runs a whole script; returns the number of failed commands.
    int Run(std::string_view script) {
        std::istringstream in{std::string(script)};
        return ScriptRunner(Host()).Run(in);
    }
};
