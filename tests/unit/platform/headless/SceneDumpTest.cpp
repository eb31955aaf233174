/*
 * Checks the JSON that describes a scene: its layers, the members each kind of widget adds, and
 * how values, passwords, images and scales are written. The fixture runs some frames, dumps the
 * standard scene with the script command and parses the line, so its tests read a ready document.
 * The other tests build a scene of their own, change it, and dump either all of it through a
 * script or one node through SceneDump::Subtree.
 */
#include "platform/headless/SceneDump.h"

#include <limits>
#include <memory>
#include <set>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "unit/platform/headless/HeadlessTestScene.h"

namespace {

// Uses EXPECT because ASSERT only works in functions that return void. A document therefore comes
// back even after a parse error, and a caller that goes on to read members should know it is an
// object. Anything but white space after the first JSON value is an error as well, so a dump must
// be exactly one value.
rapidjson::Document ParseLine(const std::string& line) {
    rapidjson::Document doc;
    doc.Parse(line.c_str(), line.size());
    EXPECT_FALSE(doc.HasParseError()) << line;
    return doc;
}

std::set<std::string> Members(const rapidjson::Value& node) {
    std::set<std::string> names;
    for (auto& m : node.GetObject()) names.insert(m.name.GetString());
    return names;
}

// Depth-first, as paths search.
const rapidjson::Value* FindNode(const rapidjson::Value& node, std::string_view name) {
    // The starting node itself is not compared, only what lies below it. Of several nodes with one
    // name the first in document order wins, so "objectOffers" gives the card with "0". The result
    // points into the document and is valid only while that document is kept unchanged; null means
    // no match.
    for (auto& child : node["children"].GetArray()) {
        // The string_view on the right makes this a comparison of characters, not of pointers.
        if (child["name"].GetString() == name) return &child;
        if (auto* found = FindNode(child, name)) return found;
    }
    return nullptr;
}

class SceneDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Seven frames give the frame member a value that a fresh engine would not have.
        for (int i = 0; i < 7; ++i) scene.frames.RunFrame(false);
        ASSERT_EQ(scene.Run("dump"), 0);
        line = scene.out.str();
        doc = ParseLine(line);
        // A fatal failure in SetUp makes GoogleTest skip the test body, which would otherwise
        // index into something that is not an object.
        ASSERT_TRUE(doc.IsObject());
    }

    HeadlessTestScene scene;
    std::string line;
    rapidjson::Document doc;
};

TEST_F(SceneDumpTest, IsOneLineWithTheFrameTimeAndLayers) {
    ASSERT_TRUE(line.ends_with("}\n"));
    // The first line break is also the last character, so there is none inside the dump.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    // Compares whole sets, so an extra member fails the test just as a lost one does.
    EXPECT_EQ(Members(doc), (std::set<std::string>{"frame", "unix", "page", "page_node", "popups", "menu"}));
    EXPECT_EQ(doc["frame"].GetUint64(), 7u);
    // Written as whole seconds: a number with a fraction could not be read with GetInt.
    // 1,700,000,000 still fits an int, which ends at 2,147,483,647.
    EXPECT_EQ(doc["unix"].GetInt(), scene.fake.clock.UnixSeconds());
    EXPECT_STREQ(doc["page"].GetString(), "home");
    EXPECT_STREQ(doc["page_node"]["name"].GetString(), "pageHome");
    EXPECT_STREQ(doc["menu"]["name"].GetString(), "mainMenu");
    EXPECT_EQ(doc["menu"]["children"].Size(), 5u);
    // Bottom to top: drawing order, not creation order.
    ASSERT_EQ(doc["popups"].Size(), 2u);
    EXPECT_STREQ(doc["popups"][0]["name"].GetString(), "popupLower");
    EXPECT_STREQ(doc["popups"][1]["name"].GetString(), "popupUpper");
}

TEST_F(SceneDumpTest, NodesCarryOnlyTheMembersOfTheirWidget) {
    const std::set<std::string> base{"name", "kind", "visible", "children"};
    // Works on a copy of base, so the members added for one case do not leak into the next.
    auto with = [&](std::initializer_list<const char*> extra) {
        auto s = base;
        s.insert(extra.begin(), extra.end());
        return s;
    };
    const struct {
        const char* name;
        const char* kind;
        std::set<std::string> members;
    } cases[] = {
        {"panelHidden", "node", base},
        {"textTitle", "label", with({"text", "color"})},
        {"buttonProceed", "button", with({"text", "usable", "color"})},
        {"inputEmail", "input", with({"text", "usable"})},
        {"inputPassword", "input", with({"text", "usable"})},
        {"dropdownCountry", "dropdown", with({"value", "options"})},
        {"toggleTerms", "toggle", with({"text", "value"})},
        {"imageIcon", "picture", with({"color", "image"})},
        {"scrollOffers", "scrollbar", with({"value"})},
        {"groupFade", "group", with({"alpha"})},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const rapidjson::Value* node = FindNode(doc["page_node"], c.name);
        ASSERT_NE(node, nullptr);
        EXPECT_STREQ((*node)["kind"].GetString(), c.kind);
        EXPECT_EQ(Members(*node), c.members);
    }
}

TEST_F(SceneDumpTest, MemberValues) {
    const auto& pageNode = doc["page_node"];
    const auto& button = *FindNode(pageNode, "buttonProceed");
    EXPECT_STREQ(button["text"].GetString(), "Proceed");
    EXPECT_TRUE(button["usable"].GetBool());
    // Floats print as their shortest text: 0.46, which reads back as the double 0.46.
    ASSERT_EQ(button["color"].Size(), 4u);
    EXPECT_EQ(button["color"][0].GetDouble(), 1.0);
    EXPECT_EQ(button["color"][1].GetDouble(), 0.0);
    EXPECT_EQ(button["color"][2].GetDouble(), 0.46);
    EXPECT_EQ(button["color"][3].GetDouble(), 1.0);
    EXPECT_FALSE((*FindNode(pageNode, "buttonLocked"))["usable"].GetBool());
    // The comma marks the end of the number. The float nearest 0.46, widened to a double, would
    // print as 0.46000000 and further digits, and would not match.
    EXPECT_NE(line.find("0.46,"), std::string::npos);

    // Visible is the node's own flag: the button inside a hidden panel is visible.
    EXPECT_FALSE((*FindNode(pageNode, "panelHidden"))["visible"].GetBool());
    EXPECT_TRUE((*FindNode(pageNode, "buttonInside"))["visible"].GetBool());
    EXPECT_FALSE((*FindNode(pageNode, "buttonHidden"))["visible"].GetBool());

    // One star for each of the seven characters of "hunter2". The search through the whole line
    // then covers the other members too.
    EXPECT_STREQ((*FindNode(pageNode, "inputPassword"))["text"].GetString(), "*******");
    EXPECT_EQ(line.find("hunter2"), std::string::npos);

    const auto& dropdown = *FindNode(pageNode, "dropdownCountry");
    EXPECT_EQ(dropdown["value"].GetInt(), 0);
    ASSERT_EQ(dropdown["options"].Size(), 3u);
    EXPECT_STREQ(dropdown["options"][2].GetString(), "Chile");
    EXPECT_FALSE((*FindNode(pageNode, "toggleTerms"))["value"].GetBool());
    // 0.25 and 0.5 have exact binary forms, so comparing them for equality is sound.
    EXPECT_EQ((*FindNode(pageNode, "scrollOffers"))["value"].GetDouble(), 0.25);
    EXPECT_EQ((*FindNode(pageNode, "groupFade"))["alpha"].GetDouble(), 0.5);
}

// Scripts check icons and placeholders by the image a picture holds, and
// progress bars by their scale.
TEST(SceneDump, PicturesSayWhatImageTheyHoldAndScaledNodesTheirScale) {
    HeadlessTestScene scene;
    Node& icon = NodeAt(scene.page, "imageIcon");
    Node& bar = NodeAt(scene.page, "groupFade");
    Node& card = NodeAt(scene.page, "objectOffers");
    // Each call dumps the node as it is at that moment, so doc has to be assigned again after a
    // change. The node dumped is the top object of the result, with no layers around it.
    const auto dumpOf = [&](Node& node) { return ParseLine(SceneDump::Subtree(scene.engine, node)); };

    auto doc = dumpOf(icon);
    EXPECT_TRUE(doc["image"].IsNull());
    EXPECT_FALSE(doc.HasMember("scale"));

    auto image = std::make_shared<Image>();
    image->width = 96;
    image->height = 64;
    // Four bytes a pixel, 96 * 64 * 4 = 24,576 in all. The dump gives only width and height, not
    // the pixels.
    image->rgba.resize(96 * 64 * 4);
    WidgetOf<Picture>(icon).image = image;
    doc = dumpOf(icon);
    // ASSERT, because rapidjson's Size and index operators require an array.
    ASSERT_TRUE(doc["image"].IsArray());
    ASSERT_EQ(doc["image"].Size(), 2u);
    EXPECT_EQ(doc["image"][0].GetInt(), 96);
    EXPECT_EQ(doc["image"][1].GetInt(), 64);

    const struct {
        Node::Scale scale;
        const char* dumped;  // nullptr: no member
    } cases[] = {
        {{1, 1}, nullptr},
        {{0.33f, 1}, "\"scale\":[0.33,1]"},
        {{1, 0.5f}, "\"scale\":[1,0.5]"},
        {{0, 1}, "\"scale\":[0,1]"},
        // A share of a zero minimum: JSON has no NaN.
        {{std::numeric_limits<float>::quiet_NaN(), 1}, "\"scale\":[null,1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dumped ? c.dumped : "unscaled");
        for (Node* node : {&bar, &card, &icon}) {
            node->scale = c.scale;
            const std::string line = SceneDump::Subtree(scene.engine, *node);
            // Called only for its parse check, since the text is searched below: a bare NaN would
            // be a parse error.
            ParseLine(line);
            if (c.dumped)
                EXPECT_NE(line.find(c.dumped), std::string::npos) << line;
            else
                EXPECT_EQ(line.find("\"scale\""), std::string::npos) << line;
        }
    }
    // Any node kind carries it, in the scene's dump too.
    bar.scale = {0.66f, 1};
    // The card and the icon still carry the NaN scale of the last case, so the dump of the whole
    // scene has to cope with it too.
    ASSERT_EQ(scene.Run("dump"), 0);
    doc = ParseLine(scene.out.str());
    const auto& dumpedBar = *FindNode(doc["page_node"], "groupFade");
    EXPECT_EQ(dumpedBar["scale"][0].GetDouble(), 0.66);
    EXPECT_FALSE(FindNode(doc["page_node"], "textTitle")->HasMember("scale"));
}

TEST(SceneDump, PathDumpsTheSubtreeAlone) {
    HeadlessTestScene scene;
    // The count of 1 comes from the second command, which fails on purpose. Indexes start at 0, so
    // [1] is the second card, the one with "10".
    ASSERT_EQ(scene.Run("dump page/objectOffers[1]\ndump page/missing"), 1);
    std::istringstream lines(scene.out.str());
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    auto doc = ParseLine(first);
    EXPECT_STREQ(doc["name"].GetString(), "objectOffers");
    ASSERT_EQ(doc["children"].Size(), 1u);
    EXPECT_STREQ(doc["children"][0]["text"].GetString(), "10");
    EXPECT_EQ(second, "FAIL 2: dump page/missing: no \"missing\" under page");
}

TEST(SceneDump, EmptyLayersAreNullAndDestroyedNodesAreLeftOut) {
    HeadlessTestScene scene;
    // No frame runs after these calls, so the nodes are still waiting to be removed and the dump
    // itself has to pass over them.
    scene.engine.Destroy(*scene.page);
    scene.engine.Destroy(*scene.menu);
    scene.engine.Destroy(*scene.upperPopup);
    scene.engine.Destroy(NodeAt(scene.lowerPopup, "buttonClose"));
    // Makes readState return nullopt. "page" comes from this state and "page_node" from the
    // engine, so each needs its own way to become null.
    scene.state.erase("page");
    ASSERT_EQ(scene.Run("dump"), 0);
    auto doc = ParseLine(scene.out.str());
    EXPECT_TRUE(doc["page"].IsNull());
    EXPECT_TRUE(doc["page_node"].IsNull());
    EXPECT_TRUE(doc["menu"].IsNull());
    ASSERT_EQ(doc["popups"].Size(), 1u);
    EXPECT_STREQ(doc["popups"][0]["name"].GetString(), "popupLower");
    // MakePopup adds a text and a button; with the button destroyed only the text is left.
    EXPECT_EQ(doc["popups"][0]["children"].Size(), 1u);
}

TEST(SceneDump, TextsAreEscaped) {
    HeadlessTestScene scene;
    // Quotes, line breaks and tabs may not stand bare in a JSON string. Reading the same text back
    // shows that they were escaped without loss.
    WidgetAt<Label>(scene.page, "textTitle").text = "say \"hi\"\n\tnow";
    auto doc = ParseLine(SceneDump::Subtree(scene.engine, NodeAt(scene.page, "textTitle")));
    EXPECT_STREQ(doc["text"].GetString(), "say \"hi\"\n\tnow");
}

}  // namespace
