#include "platform/headless/ScenePath.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/headless/NodeText.h"
#include "unit/platform/headless/HeadlessTestScene.h"

namespace {

// A path either names a node (checked by its name and, where names repeat,
// its text) or fails with a message that names what is missing.
struct PathCase {
    const char* path;
    const char* nodeName;  // null: resolving fails
    const char* textOrError;
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.path;
}

const PathCase kPathCases[] = {
    {"page", "pageHome", nullptr},
    {"page/textTitle", "textTitle", "Home"},
    {"page/buttonInside", "buttonInside", "Inside"},  // found under a hidden panel
    {"page/objectOffers/textReward", "textReward", "0"},
    {"page/objectOffers[2]/textReward", "textReward", "20"},
    {"page/textReward[3]", "textReward", "30"},  // depth-first across the cards
    {"page/objectOffers[3]/textReward[0]", "textReward", "30"},
    {"popup", "popupUpper", nullptr},  // drawn on top though created first
    {"popup#1/textMessage", "textMessage", "upper"},
    {"popup#2/textMessage", "textMessage", "lower"},
    {"popup#2", "popupLower", nullptr},
    {"menu", "mainMenu", nullptr},
    {"menu/mainMenuButtons[4]", "mainMenuButtons", "tab 4"},
    {"menu/mainMenuButtons[4]/text", "text", "tab 4"},

    {"page/missing", nullptr, "no \"missing\" under page"},
    {"page/pageHome", nullptr, "no \"pageHome\" under page"},  // the root is not its own descendant
    {"page/objectOffers[2]/missing", nullptr, "no \"missing\" under page/objectOffers[2]"},
    {"page/objectOffers[4]", nullptr, "no \"objectOffers[4]\" under page: 4 nodes of that name"},
    {"page/textTitle/textTitle", nullptr, "no \"textTitle\" under page/textTitle"},
    {"popup#3", nullptr, "popup#3: only 2 popups open"},
    {"menu/textMessage", nullptr, "no \"textMessage\" under menu"},
};

class ScenePathResolve : public ::testing::TestWithParam<PathCase> {};

TEST_P(ScenePathResolve, NamesTheNodeOrWhatIsMissing) {
    HeadlessTestScene scene;
    const PathCase& c = GetParam();
    auto path = ScenePath::Parse(c.path);
    ASSERT_TRUE(path) << path.error().message;
    auto node = path->Resolve(scene.engine);
    if (!c.nodeName) {
        ASSERT_FALSE(node) << "found " << (*node)->name();
        EXPECT_EQ(node.error().message, c.textOrError);
        return;
    }
    ASSERT_TRUE(node) << node.error().message;
    EXPECT_EQ((*node)->name(), c.nodeName);
    if (c.textOrError) {
        EXPECT_EQ(headless::NodeText(**node).value_or("<none>"), c.textOrError);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ScenePathResolve, ::testing::ValuesIn(kPathCases));

TEST(ScenePath, RejectsBadSyntaxBeforeLookingAtTheScene) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "empty path"},
        {"pge/x", "unknown path root \"pge\" (page, popup, popup#N, menu)"},
        {"page//x", "bad path \"page//x\": empty segment"},
        {"page/x/", "bad path \"page/x/\": empty segment"},
        {"popup#0/x", "bad path \"popup#0/x\": popup#N counts from 1 at the top"},
        {"popup#x", "bad path \"popup#x\": popup#N counts from 1 at the top"},
        {"page/a[x]", "bad path \"page/a[x]\": bad index in \"a[x]\""},
        {"page/a[-1]", "bad path \"page/a[-1]\": bad index in \"a[-1]\""},
        {"page/[2]", "bad path \"page/[2]\": bad index in \"[2]\""},
    };
    for (auto [text, error] : cases) {
        SCOPED_TRACE(text);
        auto path = ScenePath::Parse(text);
        ASSERT_FALSE(path);
        EXPECT_EQ(path.error().message, error);
    }
}

TEST(ScenePath, EmptyLayersAreNamedInTheError) {
    FakePlatform fake;
    Engine engine{fake.platform};
    const std::pair<const char*, const char*> cases[] = {
        {"page/x", "no page"}, {"popup", "no popup open"}, {"popup#2", "no popup open"}, {"menu", "no menu"}};
    for (auto [text, error] : cases) {
        SCOPED_TRACE(text);
        auto node = ScenePath::Parse(text)->Resolve(engine);
        ASSERT_FALSE(node);
        EXPECT_EQ(node.error().message, error);
    }
}

TEST(ScenePath, PageIsTheNewestPageRoot) {
    HeadlessTestScene scene;
    scene.engine.Instantiate(ui::Panel("pageCoins"), Layer::Page);
    EXPECT_EQ((*ScenePath::Parse("page")->Resolve(scene.engine))->name(), "pageCoins");
}

// A destroyed popup is never drawn again: the driver must not find it between
// the press that closed it and the frame that removes it.
TEST(ScenePath, SkipsNodesWhoseDestructionIsPending) {
    HeadlessTestScene scene;
    scene.engine.Destroy(*scene.upperPopup);
    scene.engine.Destroy(NodeAt(*scene.page, "objectOffers", 0));

    EXPECT_EQ((*ScenePath::Parse("popup")->Resolve(scene.engine))->name(), "popupLower");
    EXPECT_FALSE(ScenePath::Parse("popup#2")->Resolve(scene.engine));
    // The first card's reward is gone with its card, so index 0 is the second card's.
    EXPECT_EQ(headless::NodeText(**ScenePath::Parse("page/textReward")->Resolve(scene.engine)), "10");
}

}  // namespace
