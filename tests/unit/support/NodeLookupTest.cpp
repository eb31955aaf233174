/*
 * Checks the lookup helpers that other tests use to reach nodes, widgets and components. One small
 * popup tree serves most cases: a table runs lookups that must throw and compares the whole
 * message, and plain tests cover lookups and presses that succeed. The last part starts this same
 * binary again as a child process, with an environment variable that makes it register two extra
 * tests, and reads its output. That shows a failed lookup ending its own test while the next one
 * still runs.
 */
#include "support/NodeLookup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/ui/Builder.h"
#include "support/FakePlatform.h"

namespace {

using testing::HasSubstr;

// The macro supplies the log name that the missing-component message prints: "has no Counter
// component".
class Counter final : public Component {
    QM_COMPONENT(Counter)
};

// A component whose class gives no log name of its own.
class Unnamed final : public Component {
public:
    // Too short to help in an error, so the message for a missing Unnamed spells out the C++ class
    // with its namespace instead of "x".
    std::string_view TypeName() const override { return "x"; }
};

// A popup as its template builds it: a card with a title, a button and its
// label, three stars, and a panel without a widget.
std::unique_ptr<Node> RatingPopup() {
    // The root owns the tree, and AddChild returns the new child, so the card's reference stays
    // good while the root lives.
    auto root = std::make_unique<Node>("RateUsBanner");
    root->AddComponent<Counter>();
    Node& card = root->AddChild(ui::Card("panelCard"));
    card.AddChild(ui::Text("textTitle", "Rate us"));
    card.AddChild(ui::MakeButton("buttonRate", "Rate"));
    card.AddChild(ui::Input("inputDescription", "Tell us more"));
    // Three siblings share one name, so an index is needed to tell them apart: 0 to 2 are valid
    // and 3 is the first that fails.
    for (int i = 0; i < 3; ++i) card.AddChild(ui::MakeButton("stars", "*"));
    card.AddChild("panelEmpty");
    return root;
}

struct FailedLookup {
    // Also the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Takes the tree by non-const reference, because some cases hide or disable a node before they
    // press it.
    std::function<void(Node& root)> lookup;
    std::string message;
};

void PrintTo(const FailedLookup& c, std::ostream* os) {
    *os << c.name;
}

class NodeLookupFailure : public testing::TestWithParam<FailedLookup> {};

// Catches the exception by hand so as to compare its full text. An exception of another type is
// not caught here, and GoogleTest reports it as a failure.
TEST_P(NodeLookupFailure, ThrowsAMessageNamingTheNodeAndWhereItWasLooked) {
    auto root = RatingPopup();
    try {
        GetParam().lookup(*root);
        // Reached only when nothing was thrown; without it a lookup that wrongly succeeds would
        // pass.
        ADD_FAILURE() << "the lookup succeeded";
    } catch (const NodeLookupError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

// A missing node is reported with the path of the root that was searched, a node of the wrong kind
// with its own full path. The casts of nullptr pick the pointer overloads, which report a missing
// root or handle instead of following it.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeLookupFailure,
    testing::Values(FailedLookup{"MissingNode", [](Node& r) { NodeAt(r, "buttonRatee"); },
                                 "no node \"buttonRatee\" under RateUsBanner"},
                    FailedLookup{"MissingUnderAChild", [](Node& r) { NodeAt(NodeAt(r, "panelCard"), "buttonClose"); },
                                 "no node \"buttonClose\" under RateUsBanner/panelCard"},
                    FailedLookup{"MissingRoot", [](Node&) { NodeAt(static_cast<Node*>(nullptr), "buttonRate"); },
                                 "no node \"buttonRate\": the root to look under is missing"},
                    FailedLookup{"IndexPastTheLast", [](Node& r) { NodeAt(r, "stars", 3); },
                                 "no node \"stars[3]\" under RateUsBanner: there are 3"},
                    FailedLookup{"WrongWidget", [](Node& r) { WidgetAt<Button>(r, "textTitle"); },
                                 "RateUsBanner/panelCard/textTitle is a label, not a button"},
                    FailedLookup{"NoWidget", [](Node& r) { WidgetAt<Label>(r, "panelEmpty"); },
                                 "RateUsBanner/panelCard/panelEmpty is a plain node, not a label"},
                    FailedLookup{"MissingHandle", [](Node&) { WidgetOf<Button>(static_cast<Node*>(nullptr)); },
                                 "no button: its node is missing"},
                    FailedLookup{"MissingComponent", [](Node& r) { ComponentOf<Counter>(NodeAt(r, "buttonRate")); },
                                 "RateUsBanner/panelCard/buttonRate has no Counter component"},
                    FailedLookup{"MissingComponentWithoutALogName", [](Node& r) { ComponentOf<Unnamed>(r); },
                                 "RateUsBanner has no (anonymous namespace)::Unnamed component"},
                    FailedLookup{"NoText", [](Node& r) { TextAt(r, "panelEmpty"); },
                                 "RateUsBanner/panelCard/panelEmpty shows no text"},
                    FailedLookup{"ButtonWithoutLabel", [](Node& r) { ButtonLabelOf(NodeAt(r, "textTitle")); },
                                 "RateUsBanner/panelCard/textTitle has no label as its first child"},
                    FailedLookup{"PressNotAButton", [](Node& r) { Press(r, "inputDescription"); },
                                 "RateUsBanner/panelCard/inputDescription is an input, not a button"},
                    FailedLookup{"PressHidden",
                                 [](Node& r) {
                                     // Hides the card, not the button: a hidden ancestor is enough
                                     // to make Press refuse.
                                     NodeAt(r, "panelCard").visible = false;
                                     Press(r, "buttonRate");
                                 },
                                 "RateUsBanner/panelCard/buttonRate is hidden: it cannot be pressed"},
                    FailedLookup{"PressUnusable",
                                 [](Node& r) {
                                     WidgetAt<Button>(r, "buttonRate").usable = false;
                                     Press(r, "buttonRate");
                                 },
                                 "RateUsBanner/panelCard/buttonRate is unusable: it cannot be pressed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NodeLookup, FindsWhatIsThere) {
    auto root = RatingPopup();
    // Compares addresses, so the helper must return the very node in the tree. Without an index it
    // gives the first of the three.
    EXPECT_EQ(&NodeAt(*root, "stars"), root->FindAll("stars")[0]);
    EXPECT_EQ(&NodeAt(*root, "stars", 2), root->FindAll("stars")[2]);
    EXPECT_EQ(&ComponentOf<Counter>(*root), root->GetComponent<Counter>());
    EXPECT_EQ(TextAt(*root, "textTitle"), "Rate us");
    EXPECT_EQ(TextAt(*root, "buttonRate"), "Rate") << "a button shows its label's text";
    // Written through the returned reference and read back below, which shows that an input
    // field's text is what it currently holds.
    WidgetAt<InputField>(*root, "inputDescription").text = "slow";
    EXPECT_EQ(TextAt(*root, "inputDescription"), "slow");
}

TEST(NodeLookup, PressFiresOnceAndClickFiresWhateverTheState) {
    auto root = RatingPopup();
    int clicks = 0;
    Button& rate = WidgetAt<Button>(*root, "buttonRate");
    rate.onClick.AddListener([&] { ++clicks; });
    Press(*root, "buttonRate");
    EXPECT_EQ(clicks, 1);
    // Press would throw from here on. Click still fires the listener, so it suits tests that need
    // the handler itself whatever the button's state.
    rate.usable = false;
    Click(*root, "buttonRate");
    EXPECT_EQ(clicks, 2);
}

TEST(NodeLookup, NodeWithTagNamesTheMissingTag) {
    // Declared before the engine that is built on it, so it is destroyed after the engine.
    FakePlatform fake;
    Engine engine{fake.platform};
    auto app = std::make_unique<Node>("Application");
    // Set before the node is moved into the engine, since the pointer is empty afterwards. Tag and
    // name differ, so the check below proves that the search goes by tag.
    app->tag = "Controller";
    engine.Instantiate(std::move(app), Layer::App);
    EXPECT_EQ(NodeWithTag(engine, "Controller").name(), "Application");
    EXPECT_THAT([&] { NodeWithTag(engine, "Missing"); },
                testing::ThrowsMessage<NodeLookupError>(HasSubstr("no node tagged \"Missing\"")));
}

// --- a failed lookup inside a whole run ------------------------------------------
//
// Two tests that only a child run of this binary registers (with the variable
// below set): one whose lookup fails, one after it.

constexpr const char* kProbeVariable = "QM_NODE_LOOKUP_PROBE";

// Written as a plain class, not with TEST, because that macro would register it in ordinary runs
// too, where it would fail.
class MissingButtonProbe : public testing::Test {
public:
    void TestBody() override {
        auto root = RatingPopup();
        // The misspelt name makes the lookup throw, which should leave the body before the next
        // line; the outer test checks that its message never appears.
        Press(*root, "buttonRatee");
        ADD_FAILURE() << "the test went on after its failed lookup";
    }
};

class NextProbe : public testing::Test {
public:
    void TestBody() override { SUCCEED(); }
};

// Initialised before main, because GoogleTest needs tests registered before the run starts. The
// value is not used; the registration is the point. Both factories return testing::Test*, as
// GoogleTest takes the fixture type from the return type and wants one type for a whole suite.
[[maybe_unused]] const bool kProbesRegistered = [] {
    // In an ordinary run the variable is unset, so neither probe exists and the deliberate failure
    // is not counted.
    if (!std::getenv(kProbeVariable)) return false;
    testing::RegisterTest("NodeLookupProbe", "MissingButton", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> testing::Test* { return new MissingButtonProbe; });
    testing::RegisterTest("NodeLookupProbe", "Next", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> testing::Test* { return new NextProbe; });
    return true;
}();

TEST(NodeLookupRun, AFailedLookupFailsItsOwnTestAndTheRunGoesOn) {
    // Resolved here and not in the command: inside the child's shell, "self" would mean the shell
    // and not this binary.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The variable is set for the child alone. The filter keeps the child to the two probes, so it
    // does not start this test again, and stderr is joined to stdout so that one pipe carries
    // both.
    const std::string command =
        std::string(kProbeVariable) + "=1 '" + self + "' --gtest_filter='NodeLookupProbe.*' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // Filled until fread returns 0, so the child has written all it has before pclose waits for
    // it.
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = pclose(pipe);

    // The exit code below has a meaning only after a normal exit, so this is checked first and
    // prints what the child wrote.
    ASSERT_TRUE(WIFEXITED(status)) << "the run ended by a signal:\n" << output;
    // GoogleTest's exit code is 1 when a test failed, which is what the first probe should cause.
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_THAT(output, HasSubstr("[  FAILED  ] NodeLookupProbe.MissingButton"));
    EXPECT_THAT(output, HasSubstr("no node \"buttonRatee\" under RateUsBanner"));
    EXPECT_THAT(output, testing::Not(HasSubstr("went on after")));
    // The spaces are part of GoogleTest's own result line. Finding it proves that the run
    // continued after the failure.
    EXPECT_THAT(output, HasSubstr("[       OK ] NodeLookupProbe.Next"));
}

}  // namespace
