/*
 * Runs scripts against the test scene and checks what they print, how many commands fail, and what
 * they do to widgets, router, clock and frames. A table covers single lines, each on a new scene,
 * and the tests after it cover what needs several lines, a changed host or a count of frames. A
 * failed command prints "FAIL", its line number, the line and a reason, and the script goes on,
 * except once the window has closed. Passwords and the token are masked even where the line itself
 * is repeated.
 */
#include "platform/headless/ScriptRunner.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "unit/platform/headless/HeadlessTestScene.h"

namespace {

// --- one line, its output ----------------------------------------------------

struct LineCase {
    const char* line;
    const char* output;  // everything printed, "" when the line passes silently
};

// GoogleTest finds this function by the argument's type and uses it to show a case as its script
// line instead of as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.line; }

// Rows do not affect one another: "expect page home" would hold even after the row that switches
// to coins. The output is compared whole, line break included. A masked word keeps its length, so
// "letmein" is repeated as seven stars, while a correct guess at the password passes without
// printing anything. A bad path is reported before the scene matters, as with "pge/x", and a path
// that finds nothing fails both "expect visible" and "expect hidden".
const LineCase kLineCases[] = {
    // Lines that do nothing.
    {"", ""},
    {"   \t ", ""},
    {"# a comment", ""},
    {"   # an indented comment", ""},

    // Unknown commands and bad arguments.
    {"jump page/x", "FAIL 1: jump page/x: unknown command \"jump\"\n"},
    {"expect nothing", "FAIL 1: expect nothing: unknown command \"expect nothing\"\n"},
    {"expect", "FAIL 1: expect: unknown command \"expect\"\n"},
    {"press", "FAIL 1: press: usage: press PATH\n"},
    {"frames x", "FAIL 1: frames x: bad frame count \"x\"\n"},
    {"frames -1", "FAIL 1: frames -1: bad frame count \"-1\"\n"},
    {"wait soon", "FAIL 1: wait soon: bad number of seconds \"soon\"\n"},
    {"wait -2", "FAIL 1: wait -2: bad number of seconds \"-2\"\n"},
    {"back now", "FAIL 1: back now: unexpected \"now\"; usage: back\n"},
    {"press pge/x", "FAIL 1: press pge/x: unknown path root \"pge\" (page, popup, popup#N, menu)\n"},

    // press: only a visible, usable button.
    {"press page/buttonProceed", ""},
    {"press page/buttonHidden", "FAIL 1: press page/buttonHidden: hidden\n"},
    {"press page/buttonInside", "FAIL 1: press page/buttonInside: hidden\n"},  // its panel is hidden
    {"press page/buttonLocked", "FAIL 1: press page/buttonLocked: unusable\n"},
    {"press page/missing", "FAIL 1: press page/missing: no \"missing\" under page\n"},
    {"press page/textTitle", "FAIL 1: press page/textTitle: not a button (label)\n"},
    {"press popup/buttonClose", ""},

    // Other input.
    {"type page/textTitle x", "FAIL 1: type page/textTitle x: not an input field (label)\n"},
    {"select page/dropdownCountry 2", ""},
    {"select page/dropdownCountry 3", "FAIL 1: select page/dropdownCountry 3: no option \"3\": 3 options\n"},
    {"select page/dropdownCountry -1", "FAIL 1: select page/dropdownCountry -1: no option \"-1\": 3 options\n"},
    {"select page/toggleTerms 0", "FAIL 1: select page/toggleTerms 0: not a dropdown (toggle)\n"},
    {"toggle page/toggleTerms on", ""},
    {"toggle page/toggleTerms maybe", "FAIL 1: toggle page/toggleTerms maybe: usage: toggle PATH on|off\n"},
    {"screenshot shot.png", "FAIL 1: screenshot shot.png: headless: no window\n"},

    // Reading state; the token is never printed.
    {"page", "page home\n"},
    {"state coins", "state coins 120\n"},
    {"state name", "state name Ann Lee\n"},
    {"state token", "FAIL 1: state token: the token is never shown\n"},
    {"state wallet", "FAIL 1: state wallet: unknown state field \"wallet\"\n"},
    {"expect state name Ann Lee", ""},
    {"expect state coins 121", "FAIL 1: expect state coins 121: state coins is \"120\"\n"},
    {"expect state token secret-token-1234", "FAIL 1: expect state token *****************: the token is never shown\n"},
    {"expect page home", ""},
    {"expect page coins", "FAIL 1: expect page coins: page is \"home\"\n"},

    // Texts: a button's is its label's.
    {"expect text page/buttonProceed Proceed", ""},
    {"expect text page/buttonProceed Go", "FAIL 1: expect text page/buttonProceed Go: text is \"Proceed\"\n"},
    {"expect text page/objectOffers[1]/textReward 10", ""},
    {"expect text page/toggleTerms I agree", ""},
    {"expect text page/inputEmail", ""},  // no text: the empty text
    {"expect text page/textTitle Home ", "FAIL 1: expect text page/textTitle Home : text is \"Home\"\n"},
    {"expect text page/imageIcon x", "FAIL 1: expect text page/imageIcon x: no text (picture)\n"},
    {"expect text page/inputPassword hunter2", ""},
    {"expect text page/inputPassword letmein", "FAIL 1: expect text page/inputPassword *******: text is \"*******\"\n"},

    // Visibility: a missing node is neither visible nor hidden.
    {"expect visible page/buttonProceed", ""},
    {"expect visible popup#2", ""},
    {"expect visible page/buttonInside", "FAIL 1: expect visible page/buttonInside: hidden\n"},
    {"expect hidden page/buttonInside", ""},
    {"expect hidden page/buttonProceed", "FAIL 1: expect hidden page/buttonProceed: visible\n"},
    {"expect hidden page/missing", "FAIL 1: expect hidden page/missing: no \"missing\" under page\n"},

    // Usable: buttons and input fields.
    {"expect usable page/buttonProceed", ""},
    {"expect usable page/inputEmail", ""},
    {"expect unusable page/buttonLocked", ""},
    {"expect usable page/buttonLocked", "FAIL 1: expect usable page/buttonLocked: unusable\n"},
    {"expect unusable page/buttonProceed", "FAIL 1: expect unusable page/buttonProceed: usable\n"},
    {"expect usable page/textTitle", "FAIL 1: expect usable page/textTitle: not a button or input field (label)\n"},

    // The router and the device.
    {"switch coins", ""},
    {"switch", "FAIL 1: switch: usage: switch PAGE\n"},
    {"switch coins now", "FAIL 1: switch coins now: unexpected \"now\"; usage: switch PAGE\n"},
    {"opened", "opened none\n"},
    {"opened all", "FAIL 1: opened all: unexpected \"all\"; usage: opened\n"},
    {"expect opened https://example.org/", "FAIL 1: expect opened https://example.org/: nothing was opened\n"},
    {"expect opened", "FAIL 1: expect opened: usage: expect opened ADDRESS\n"},
};

class ScriptLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ScriptLine, PrintsWhatItSawAndCountsFailures) {
    HeadlessTestScene scene;
    const LineCase& c = GetParam();
    int failures = scene.Run(c.line);
    EXPECT_EQ(scene.out.str(), c.output);
    // One line can fail at most once, so the expected count follows from the expected output and
    // needs no column in the table.
    EXPECT_EQ(failures, std::string_view(c.output).starts_with("FAIL") ? 1 : 0);
    // Checked for every row, whatever it tests. Searching for the first part of the token also
    // catches one that is only partly masked.
    EXPECT_EQ(scene.out.str().find("secret-token"), std::string::npos);
    EXPECT_EQ(scene.out.str().find("hunter2"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Commands, ScriptLine, ::testing::ValuesIn(kLineCases));

// --- scripts -----------------------------------------------------------------

TEST(ScriptRunner, GoesOnAfterAFailureAndNumbersLinesAsWritten) {
    HeadlessTestScene scene;
    int failures = scene.Run(
        "# log in\n"
        "press page/missing\n"
        "\n"
        "press page/buttonProceed\n"
        "press page/buttonHidden\r\n"
        "press page/buttonProceed");
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(scene.proceedClicks, 2);
    EXPECT_EQ(scene.out.str(),
              "FAIL 2: press page/missing: no \"missing\" under page\n"
              "FAIL 5: press page/buttonHidden: hidden\n");
}

TEST(ScriptRunner, CommandsActOnTheWidgets) {
    HeadlessTestScene scene;
    EXPECT_EQ(scene.Run("select page/dropdownCountry 1\n"
                        "toggle page/toggleTerms on\n"
                        "press popup/buttonClose\n"),
              0);
    EXPECT_EQ(WidgetAt<Dropdown>(scene.page, "dropdownCountry").value, 1);
    EXPECT_TRUE(WidgetAt<Toggle>(scene.page, "toggleTerms").isOn);
    // A second run on the same scene starts from what the first one left, here a toggle that is
    // on.
    EXPECT_EQ(scene.Run("toggle page/toggleTerms off"), 0);
    EXPECT_FALSE(WidgetAt<Toggle>(scene.page, "toggleTerms").isOn);
}

TEST(ScriptRunner, TypeSetsTheRestOfTheLineAndFiresBothEvents) {
    const std::pair<const char*, const char*> cases[] = {
        {"type page/inputEmail ann@example.org", "ann@example.org"},
        {"type page/inputEmail", ""},
        {"type page/inputEmail ", ""},
        {"type page/inputEmail  two  spaces  ", " two  spaces  "},  // one separator; the rest as written
        {"type page/inputEmail a # b", "a # b"},
        {"type page/inputEmail\tx", "x"},
    };
    for (auto [line, typed] : cases) {
        SCOPED_TRACE(line);
        HeadlessTestScene scene;
        // With old text in the field, the cases that type nothing show that the field is emptied
        // and not just left alone.
        WidgetAt<InputField>(scene.page, "inputEmail").text = "old";
        ASSERT_EQ(scene.Run(line), 0) << scene.out.str();
        EXPECT_EQ(WidgetAt<InputField>(scene.page, "inputEmail").text, typed);
        // Exactly one event of each kind: the text is set in one go, not letter by letter. Both
        // events fire for an empty text too.
        EXPECT_EQ(scene.emailChanges, std::vector<std::string>{typed});
        EXPECT_EQ(scene.emailEnds, std::vector<std::string>{typed});
    }
}

TEST(ScriptRunner, TypeRefusesWhatAUserCouldNotEditAndMasksPasswords) {
    HeadlessTestScene scene;
    // Two different reasons to refuse: the first field is shown but unusable, the second usable
    // but hidden.
    WidgetAt<InputField>(scene.page, "inputPassword").usable = false;
    NodeAt(scene.page, "inputEmail").visible = false;
    // The word has eight letters but nine bytes in UTF-8, since the second letter takes two. The
    // eight stars expected below show that the mask counts characters, not bytes.
    EXPECT_EQ(scene.Run("type page/inputPassword pässword\n"
                        "type page/inputEmail a@b.c\n"),
              2);
    EXPECT_EQ(scene.out.str(),
              "FAIL 1: type page/inputPassword ********: unusable\n"
              "FAIL 2: type page/inputEmail a@b.c: hidden\n");
    // A refused command must leave no trace: the old text stays and no listener hears of a change.
    EXPECT_EQ(WidgetAt<InputField>(scene.page, "inputPassword").text, "hunter2");
    EXPECT_TRUE(scene.emailChanges.empty());
}

TEST(ScriptRunner, AThrowingListenerFailsOnlyItsCommand) {
    HeadlessTestScene scene;
    // The scene builds this button unusable, and a press would be refused before it reached the
    // listener.
    WidgetAt<Button>(scene.page, "buttonLocked").usable = true;
    WidgetAt<Button>(scene.page, "buttonLocked").onClick.AddListener([] { throw std::runtime_error("boom"); });
    // The exception ends only the first command, which counts as one failure; the second press
    // still gets its click.
    EXPECT_EQ(scene.Run("press page/buttonLocked\npress page/buttonProceed\n"), 1);
    EXPECT_EQ(scene.out.str(), "FAIL 1: press page/buttonLocked: threw: boom\n");
    EXPECT_EQ(scene.proceedClicks, 1);
}

TEST(ScriptRunner, NoStateReaderFailsStateCommands) {
    HeadlessTestScene scene;
    ScriptHost host = scene.Host();
    // An empty function means that there is no state to read. The host still refers to the scene's
    // out, so the messages can be read there after the host has been moved into the runner.
    host.readState = nullptr;
    std::istringstream in("page\nstate coins\n");
    EXPECT_EQ(ScriptRunner(std::move(host)).Run(in), 2);
    EXPECT_EQ(scene.out.str(),
              "FAIL 1: page: no controller state here\n"
              "FAIL 2: state coins: no controller state here\n");
}

TEST(ScriptRunner, SwitchAsksTheRouterForThePage) {
    HeadlessTestScene scene;
    // The scene's router callback stores the name at once, so the expectation on the second line
    // holds without a frame in between.
    EXPECT_EQ(scene.Run("switch offersAdgem\nexpect page offersAdgem\nswitch noSuchPage\n"), 0) << scene.out.str();
    // Whatever the name, the router decides: the driver only asks.
    EXPECT_EQ(scene.switches, (std::vector<std::string>{"offersAdgem", "noSuchPage"}));
}

TEST(ScriptRunner, OpenedPrintsEachAddressOnceAndExpectOpenedChecksTheLast) {
    HeadlessTestScene scene;
    scene.opened.Add("https://a.example/start?uid=1");
    scene.opened.Add("mailto:help@example.org");
    // The first "opened" prints both addresses in the order they were added, and the second finds
    // nothing new and prints "none". Printing does not make the record forget the last address:
    // "expect opened" still finds it afterwards. It compares with the last one only, so the
    // earlier address fails although it was opened.
    int failures = scene.Run(
        "opened\n"
        "opened\n"
        "expect opened mailto:help@example.org\n"
        "expect opened https://a.example/start?uid=1\n");
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(scene.out.str(),
              "opened https://a.example/start?uid=1\n"
              "opened mailto:help@example.org\n"
              "opened none\n"
              "FAIL 4: expect opened https://a.example/start?uid=1: last opened \"mailto:help@example.org\"\n");
}

TEST(ScriptRunner, WithoutARouterOrARecordTheCommandsFail) {
    HeadlessTestScene scene;
    ScriptHost host = scene.Host();
    // Each of these parts of the host may be null. The commands that need them then fail with a
    // reason of their own, and the script goes on to the next line.
    host.switchPage = nullptr;
    host.opened = nullptr;
    std::istringstream in("switch coins\nopened\nexpect opened https://example.org/\n");
    EXPECT_EQ(ScriptRunner(std::move(host)).Run(in), 3);
    EXPECT_EQ(scene.out.str(),
              "FAIL 1: switch coins: no router here\n"
              "FAIL 2: opened: nothing records opened addresses here\n"
              "FAIL 3: expect opened https://example.org/: nothing records opened addresses here\n");
    EXPECT_TRUE(scene.switches.empty());
}

// --- frames and time ---------------------------------------------------------

TEST(ScriptRunner, WaitUnderAVirtualClockRunsSixtyUnpacedFramesASecond) {
    HeadlessTestScene scene;
    ASSERT_EQ(scene.Run("wait 2.5"), 0) << scene.out.str();
    // 2.5 s at 60 frames a second are 150 frames. They are unpaced, so the test does not have to
    // sit through the time it simulates.
    EXPECT_EQ(scene.frames.unpaced(), 150);
    EXPECT_EQ(scene.frames.paced(), 0);
    EXPECT_EQ(scene.engine.frameCount(), 150u);
    EXPECT_DOUBLE_EQ(scene.fake.clock.UnixNow(), HeadlessTestScene::kStart + 2.5);

    // A cache-age rule of 180 s must see exactly 180 s, not 179.9999.
    ASSERT_EQ(scene.Run("wait 180"), 0);
    // The engine's counter runs on from the first wait: 180 * 60 = 10,800 more frames.
    EXPECT_EQ(scene.engine.frameCount(), 150u + 10'800u);
    EXPECT_EQ(scene.fake.clock.UnixNow(), HeadlessTestScene::kStart + 182.5);
}

TEST(ScriptRunner, OtherCommandsKeepRealTimePacingUnderAVirtualClock) {
    HeadlessTestScene scene;
    // "frames" stays paced even with a virtual clock, and "wait 0" adds no frame, so three is the
    // whole count. The clock moves all the same, by 3/60 s.
    ASSERT_EQ(scene.Run("frames 3\nwait 0"), 0);
    EXPECT_EQ(scene.frames.paced(), 3);
    EXPECT_EQ(scene.frames.unpaced(), 0);
    EXPECT_EQ(scene.fake.clock.UnixNow(), HeadlessTestScene::kStart + 3.0 / 60.0);
}

TEST(ScriptRunner, WaitWithoutAVirtualClockRunsPacedFrames) {
    HeadlessTestScene scene;
    // Must be set before Run, which copies it into the host.
    scene.virtualClock = false;
    ASSERT_EQ(scene.Run("wait 0.05"), 0);
    // Real time decides how many frames fit into 0.05 s, so only their kind and that there were
    // some can be checked.
    EXPECT_GT(scene.frames.paced(), 0);
    EXPECT_EQ(scene.frames.unpaced(), 0);
}

// Shows a node after some frames, as a page does when a response arrives.
class ShowAfter final : public Component {
    QM_COMPONENT(ShowAfter)
public:
    // Keeps a reference, so the target must live as long as this component goes on updating.
    ShowAfter(Node& target, int frames) : target_(target), frames_(frames) {}
    void Update() override {
        // True in one frame only, since the counter then goes below zero: starting from 3 it reads
        // 2, 1, 0, and the node shows in the third frame.
        if (--frames_ == 0) target_.visible = true;
    }

private:
    Node& target_;
    int frames_;
};

TEST(ScriptRunner, WaitForRunsFramesUntilThePathIsVisible) {
    HeadlessTestScene scene;
    Node& later = scene.page->AddChild(ui::Panel("panelLater"));
    // Only the panel is hidden. The text inside has its own flag set, so waiting for it works only
    // if the parents are looked at too.
    later.visible = false;
    later.AddChild(ui::Text("textLater", "here"));
    scene.page->AddComponent<ShowAfter>(later, 3);

    // Three frames until it shows, one more so that what appeared has started.
    ASSERT_EQ(scene.Run("wait-for page/panelLater/textLater"), 0) << scene.out.str();
    // Three frames for the countdown and one after it. The next wait adds a single frame to this
    // total, which makes 5.
    EXPECT_EQ(scene.frames.total(), 4);
    // Already visible: only that one frame.
    ASSERT_EQ(scene.Run("wait-for page/textLater 5"), 0);
    EXPECT_EQ(scene.frames.total(), 5);
}

TEST(ScriptRunner, WaitForFailsAfterItsTimeOutWithWhatItLastSaw) {
    HeadlessTestScene scene;
    // Four ways to fail. The first two run out of time, and their messages end with the last
    // reason seen, a node that does not exist or one that is hidden. The other two have a bad
    // number and a bad path, and say so instead of speaking of a time-out.
    EXPECT_EQ(scene.Run("wait-for page/missing 0.05\n"
                        "wait-for page/buttonInside 0\n"
                        "wait-for page/x soon\n"
                        "wait-for pge/x\n"),
              4);
    EXPECT_EQ(scene.out.str(),
              "FAIL 1: wait-for page/missing 0.05: not visible after 0.05 s: no \"missing\" under page\n"
              "FAIL 2: wait-for page/buttonInside 0: not visible after 0 s: hidden\n"
              "FAIL 3: wait-for page/x soon: bad number of seconds \"soon\"\n"
              "FAIL 4: wait-for pge/x: unknown path root \"pge\" (page, popup, popup#N, menu)\n");
    // The scene's virtual clock is on here, yet the frames are paced: unlike "wait", "wait-for"
    // keeps to real time.
    EXPECT_GT(scene.frames.paced(), 0);
    EXPECT_EQ(scene.frames.unpaced(), 0);
}

// Records what the back key looked like in each frame.
class BackRecorder final : public Component {
    QM_COMPONENT(BackRecorder)
public:
    explicit BackRecorder(std::vector<bool>& seen) : seen_(seen) {}
    // Adds one entry a frame, so the position in the list is the number of the frame, counted from
    // 0.
    void Update() override { seen_.push_back(engine().BackKeyDown()); }

private:
    std::vector<bool>& seen_;
};

TEST(ScriptRunner, BackIsSeenByTheNextFrameOnly) {
    HeadlessTestScene scene;
    std::vector<bool> seen;
    scene.page->AddComponent<BackRecorder>(seen);
    ASSERT_EQ(scene.Run("frames 1\nback"), 0);
    EXPECT_EQ(seen, std::vector<bool>{false});  // back runs no frame of its own
    ASSERT_EQ(scene.Run("frames 2"), 0);
    // The key set by "back" is seen in the first of these two frames and gone in the second. The
    // leading false is from the run before.
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
}

TEST(ScriptRunner, AClosedWindowStopsTheScript) {
    HeadlessTestScene scene;
    // Closes the window after two frames, in the middle of the first command.
    scene.frames.QuitAfterForTesting(2);
    EXPECT_EQ(scene.Run("frames 5\n"
                        "# the window is gone\n"
                        "press page/buttonProceed\n"
                        "frames 1\n"),
              2);
    EXPECT_EQ(scene.out.str(),
              "FAIL 1: frames 5: window closed after 2 of 5 frames\n"
              "FAIL 3: press page/buttonProceed: window closed\n");
    EXPECT_EQ(scene.proceedClicks, 0);
    EXPECT_EQ(scene.frames.total(), 2);
}

}  // namespace

namespace {

// Binds its button in Start(), as pages do.
class BindsInStart final : public Component {
    QM_COMPONENT(BindsInStart)
public:
    void Start() override {
        // Until this has run, the button has no listener and a press on it would change nothing.
        WidgetAt<Button>(node(), "buttonNew").onClick.AddListener([this] { ++clicks; });
    }
    int clicks = 0;
};

}  // namespace

TEST(ScriptRunner, InputReachesWhatTheLastFrameCreated) {
    HeadlessTestScene scene;
    // A page created during the last frame is on screen before its creation
    // step has run; a press on it must still reach the handler that step binds.
    auto fresh = ui::Panel("pageFresh");
    fresh->AddChild(ui::MakeButton("buttonNew", "New"));
    // The reference stays valid after the move below, which passes on ownership and leaves the
    // node and its components in place.
    auto& binder = fresh->AddComponent<BindsInStart>();
    scene.engine.Instantiate(std::move(fresh), Layer::Page);
    // "page" means the newest page root, so the button is looked for in pageFresh and not in the
    // scene's own page. No frame has run since Instantiate, so Start has to be brought about by
    // the press command itself, before the click is sent.
    ASSERT_EQ(scene.Run("press page/buttonNew"), 0) << scene.out.str();
    EXPECT_EQ(binder.clicks, 1);
    EXPECT_EQ(scene.frames.total(), 0) << "no frame is run for it";
}
