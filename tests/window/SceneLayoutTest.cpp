// The desktop layout: how the Style hints place boxes, and how text breaks
// into lines. Needs the fonts (an ImGui context with its atlas), no window.

#include "platform/desktop/SceneLayout.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <imgui.h>

#include "platform/desktop/FontSet.h"
#include "platform/desktop/TextLines.h"
#include "platform/desktop/Theme.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Builder.h"
#include "support/FakePlatform.h"

namespace {

// Turns small node trees into boxes and checks their numbers, and checks where text breaks into
// lines. The constructor loads the fonts into a fresh ImGui context, and one SceneLayout works
// over them. Most tests build a tree, hand it to Lay, and read the result by index through box,
// Children and Child. Measuring comes before placing, because Place takes the index that Measure
// returns. Two text tests skip the tree and call TextLines::Break with a font directly.
class SceneLayoutTest : public ::testing::Test {
protected:
    // The order matters: GetIO needs a current context, and Build bakes only the fonts that Load
    // has already added to the atlas. Text cannot be measured before the glyph widths exist.
    SceneLayoutTest() {
        ImGui::CreateContext();
        fonts.Load(*ImGui::GetIO().Fonts, log);
        ImGui::GetIO().Fonts->Build();
    }
    // This body runs before the members are destroyed, so fonts and layout outlive the context and
    // its atlas. Their destructors must not reach into ImGui.
    ~SceneLayoutTest() override { ImGui::DestroyContext(); }

    // Lays a tree out in a column of the given size; returns the root's box.
    std::uint32_t Lay(Node& root, float width, float height) {
        // Clearing first lets one test lay out several trees, or the same tree twice, without
        // boxes left from the pass before.
        layout.Clear();
        const std::uint32_t i = layout.Measure(root, width);
        layout.Place(i, 0, 0, height);
        return i;
    }
    // Counts only the children that were laid out. With a hidden node between "a" and "b",
    // Child(r, 1) is "b", although it is the third node of the tree.
    const LayoutBox& Child(std::uint32_t parent, std::size_t k) {
        return layout.box(layout.Children(layout.box(parent))[k]);
    }

    // fonts has to stay above layout: members are built in the order of declaration, and layout is
    // constructed from fonts.
    MemoryLog log;
    FontSet fonts;
    SceneLayout layout{fonts};
};

Style Column(float padding, float spacing) {
    Style s;
    s.padding = padding;
    s.spacing = spacing;
    return s;
}

// Placing on demand, box by box as a renderer walks down, gives every box the
// place the whole-tree pass gives it: rows, columns, a scroll view's own
// space, a bottom child, padding, alignment and scale.
TEST_F(SceneLayoutTest, PlacingOnDemandMatchesPlacingTheWholeTree) {
    auto root = ui::Panel("root", Column(12, 8));
    root->AddChild(ui::Title("textTitle", "A title over a row"));
    Node& row = root->AddChild(ui::Row("row", 10));
    row.AddChild(ui::MakePicture("icon", 40, 40));
    row.AddChild(ui::Text("text", "Text that wraps in the share of the row it gets, over a few lines"));
    row.AddChild(ui::MakeButton("button", "Go"));
    Node& list = root->AddChild(ui::MakeScrollbar("list"));
    for (int i = 0; i < 12; ++i) {
        Node& card = list.AddChild(ui::Card("card"));
        card.AddChild(ui::Text("name", "Card " + std::to_string(i), 16, Colors::Text, Align::Center));
        card.AddChild(ui::MakeButton("start", "Start")).scale = {0.5f, 1};
    }
    root->AddChild(ui::MakeButton("end", "At the bottom")).style.bottom = true;

    // The defaulted comparison is exact for floats, so the two ways of placing must come to the
    // same values bit for bit, not merely close ones.
    struct Placed {
        float x, y, w, h, drawnW, drawnH, contentHeight;
        bool operator==(const Placed&) const = default;
    };
    // Measures the same tree anew for each mode, so the lazy run cannot profit from places the
    // whole-tree run worked out. Width and height are the same in both, 380 by 700.
    const auto collect = [&](bool lazy) {
        layout.Clear();
        const std::uint32_t r = layout.Measure(*root, 380);
        if (lazy)
            layout.PlaceBox(r, 0, 0, 700);
        else
            layout.Place(r, 0, 0, 700);
        std::vector<Placed> out;
        // A stack of boxes still to visit. In lazy mode a box is read only after its parent's
        // PlacedChildren has been called, or after PlaceBox for the root.
        std::vector<std::uint32_t> open{r};
        while (!open.empty()) {
            const LayoutBox& b = layout.box(open.back());
            open.pop_back();
            out.push_back({b.x, b.y, b.w, b.h, b.drawnW, b.drawnH, b.contentHeight});
            const auto kids = lazy ? layout.PlacedChildren(b) : layout.Children(b);
            // Children are pushed in reverse so that the first one is popped first. Both runs then
            // list the boxes parent first and left to right, and entry i is the same node in each.
            open.insert(open.end(), kids.rbegin(), kids.rend());
        }
        // The walk has to have placed each measured box. In lazy mode this holds only once the
        // loop has asked for the children of the last box.
        EXPECT_EQ(layout.placedCount(), layout.boxCount());
        return out;
    };
    const std::vector<Placed> whole = collect(false);
    const std::vector<Placed> lazy = collect(true);
    // An ASSERT, because the loop below indexes lazy by the size of whole.
    ASSERT_EQ(whole.size(), lazy.size());
    for (std::size_t i = 0; i < whole.size(); ++i) EXPECT_TRUE(whole[i] == lazy[i]) << "box " << i;
    // Guards against a comparison of nearly empty lists. The tree above has 44 nodes built by
    // hand: the root, the title, the row with its three children, the list, 12 cards of three
    // nodes each, and the end button.
    EXPECT_GT(whole.size(), 40u);
}

TEST_F(SceneLayoutTest, AColumnStacksVisibleChildrenWithPaddingAndSpacing) {
    auto root = ui::Panel("root", Column(10, 6));
    root->AddChild(ui::MakePicture("a", 40, 30));
    root->AddChild(ui::MakePicture("hidden", 40, 500)).visible = false;
    root->AddChild(ui::MakePicture("b", 40, 20));
    const auto r = Lay(*root, 300, 800);
    ASSERT_EQ(layout.box(r).childCount, 2u);
    // That makes 76. The hidden picture adds neither its 500 of height nor a second gap of 6.
    EXPECT_EQ(layout.box(r).natural, 10 + 30 + 6 + 20 + 10);
    EXPECT_EQ(Child(r, 0).y, 10);
    EXPECT_EQ(Child(r, 0).x, 10);
    EXPECT_EQ(Child(r, 1).y, 10 + 30 + 6);
}

TEST_F(SceneLayoutTest, ARowGivesFixedWidthsThenEqualShares) {
    auto root = ui::Row("row", 10);
    root->AddChild(ui::MakePicture("icon", 40, 40));
    root->AddChild(ui::Text("a", "A"));
    root->AddChild(ui::Text("b", "B"));
    const auto r = Lay(*root, 300, 100);
    // 300 - 40 - 2 gaps of 10 = 240, split in two.
    EXPECT_EQ(Child(r, 0).w, 40);
    EXPECT_EQ(Child(r, 1).w, 120);
    EXPECT_EQ(Child(r, 2).w, 120);
    // The icon ends at 40 and a gap of 10 follows, so the first text starts at 50. It is 120 wide,
    // and after another gap the second starts at 50 + 120 + 10 = 180.
    EXPECT_EQ(Child(r, 1).x, 50);
    EXPECT_EQ(Child(r, 2).x, 180);
}

TEST_F(SceneLayoutTest, FillingChildrenShareTheLeftOverHeightAndFillingPropagatesUp) {
    auto root = ui::Panel("root", Column(0, 0));
    root->AddChild(ui::MakePicture("header", 10, 100));
    Node& body = root->AddChild(ui::Panel("body", Column(0, 0)));  // not fill itself
    Node& list = body.AddChild(ui::MakeScrollbar("list"));
    for (int i = 0; i < 50; ++i) list.AddChild(ui::MakePicture("row", 10, 40));
    const auto r = Lay(*root, 300, 800);
    const LayoutBox& b = Child(r, 1);
    // The body asks for no filling itself; it takes the trait from the list inside it. The header
    // uses 100 of the 800, which leaves 700 for the body and, with no padding, for the list.
    EXPECT_TRUE(b.fills);
    EXPECT_EQ(b.h, 700);
    const LayoutBox& scroll = layout.box(layout.Children(b)[0]);
    EXPECT_TRUE(scroll.scrolls);
    EXPECT_EQ(scroll.h, 700);
    // 2000 for the rows and 294 for the gaps give 2294, well over the 700 the view is high, so the
    // content keeps its full height inside a smaller box.
    EXPECT_EQ(scroll.contentHeight, 50 * 40 + 49 * 6);
    // Content is placed in the scroll view's own space.
    EXPECT_EQ(layout.box(layout.Children(scroll)[1]).y, 46);
}

TEST_F(SceneLayoutTest, AScrollViewSqueezedBySiblingsKeepsAMinimumHeight) {
    auto root = ui::Panel("root", Column(0, 0));
    root->AddChild(ui::MakePicture("tall", 10, 790));
    Node& list = root->AddChild(ui::MakeScrollbar("list"));
    for (int i = 0; i < 50; ++i) list.AddChild(ui::MakePicture("row", 10, 40));
    const auto r = Lay(*root, 300, 800);
    // The picture leaves only 800 - 790 = 10, so the minimum of 120 wins and the column needs 910
    // in place of the 800 it was given.
    EXPECT_EQ(Child(r, 1).h, 120);
    EXPECT_EQ(layout.box(r).minHeight, 790 + 120);  // the page scrolls instead
}

TEST_F(SceneLayoutTest, ABottomChildIsPushedToTheEndOfItsColumn) {
    auto root = ui::Panel("root", Column(0, 0));
    root->AddChild(ui::MakePicture("top", 10, 100));
    root->AddChild(ui::MakePicture("end", 10, 50)).style.bottom = true;
    const auto r = Lay(*root, 300, 800);
    // 800 - 50: the child ends at the column's lower edge instead of following the first picture
    // at 100.
    EXPECT_EQ(Child(r, 1).y, 750);
}

TEST_F(SceneLayoutTest, AlignPlacesANarrowBoxInItsParent) {
    struct Case {
        Align align;
        float x;
    };
    // A box of 40 in a width of 300 leaves 260 free: none of it goes before the box at the start,
    // half (130) in the centre, and the whole 260 at the end.
    for (const Case& c : {Case{Align::Start, 0}, Case{Align::Center, 130}, Case{Align::End, 260}}) {
        auto root = ui::Panel("root");
        root->AddChild(ui::MakePicture("p", 40, 40)).style.align = c.align;
        const auto r = Lay(*root, 300, 100);
        EXPECT_EQ(Child(r, 0).x, c.x);
    }
}

TEST_F(SceneLayoutTest, AButtonHasAMinimumHeightAndCentresItsLabel) {
    auto root = ui::Panel("root");
    root->AddChild(ui::MakeButton("button", "OK"));
    const auto r = Lay(*root, 300, 800);
    const LayoutBox& button = Child(r, 0);
    EXPECT_EQ(button.h, 44);
    const LayoutBox& label = layout.box(layout.Children(button)[0]);
    // The centres are compared within one unit, since the label's height comes from the font and
    // need not halve evenly.
    EXPECT_NEAR(label.y + label.h / 2, button.y + button.h / 2, 1);
}

// A bar's filled part: laid out at its full size, drawn at its scale from
// the left; its siblings and children do not move.
TEST_F(SceneLayoutTest, AScaledNodeKeepsItsBoxAndIsDrawnInItsPartOfIt) {
    // A scale over 1 draws past the box: 1.5 gives 450 in a box of 300. A zero, negative, NaN or
    // infinite scale on one axis is enough to leave the node undrawn, with both drawn sizes 0.
    const struct {
        Node::Scale scale;
        bool drawn;
        float drawnW, drawnH;
    } cases[] = {
        {{1, 1}, true, 300, 20},
        {{0.33f, 1}, true, 300 * 0.33f, 20},
        {{0.5f, 0.5f}, true, 150, 10},
        {{1.5f, 1}, true, 450, 20},
        {{0, 1}, false, 0, 0},
        {{-0.5f, 1}, false, 0, 0},
        {{std::numeric_limits<float>::quiet_NaN(), 1}, false, 0, 0},
        {{1, std::numeric_limits<float>::infinity()}, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale.x << ", " << c.scale.y);
        auto root = ui::Panel("root", Column(0, 0));
        Node& bar = root->AddChild(ui::Panel("panelBarCompletion"));
        bar.style.height = 20;
        bar.scale = c.scale;
        bar.AddChild(ui::Text("textInside", "60 %"));
        root->AddChild(ui::MakePicture("below", 40, 30));
        const auto r = Lay(*root, 300, 800);
        const LayoutBox& b = Child(r, 0);
        EXPECT_EQ(b.w, 300);
        EXPECT_EQ(b.h, 20);
        EXPECT_EQ(b.drawn, c.drawn);
        EXPECT_FLOAT_EQ(b.drawnW, c.drawnW);
        EXPECT_FLOAT_EQ(b.drawnH, c.drawnH);
        EXPECT_EQ(layout.box(layout.Children(b)[0]).w, 300);
        // The sibling starts below the full height of 20 even where the bar is drawn 10 high or
        // not at all.
        EXPECT_EQ(Child(r, 1).y, 20);
    }
}

TEST_F(SceneLayoutTest, TextWrapsToTheWidthAndKeepsItsLineBreaks) {
    const ImFont& font = *fonts.Body();
    std::vector<TextLine> lines;
    // The lines hold pointers into this string, so it must live unchanged for as long as they are
    // read.
    const std::string text = "one two three four five six seven eight nine ten";
    TextLines::Break(font, text, 100, true, lines);
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (const TextLine& l : lines) {
        EXPECT_LE(l.width, 100);
        EXPECT_NE(*l.begin, ' ');  // blanks at a break are dropped
        // One space stands for each break. Getting the original text back shows that a break drops
        // just that blank and loses no word.
        if (!joined.empty()) joined += ' ';
        joined.append(l.begin, l.end);
    }
    EXPECT_EQ(joined, text);

    struct Case {
        std::string text;
        bool wrap;
        std::size_t lines;
    };
    // Empty text still takes one line, and a trailing newline opens a second, empty one. Without
    // wrapping only newlines count, so the ten words stay on one line despite the width of 100.
    for (const Case& c : {Case{"", true, 1}, Case{"a\nb", true, 2}, Case{"a\n\nb", false, 3}, Case{"a\n", true, 2},
                          Case{text, false, 1}}) {
        lines.clear();
        TextLines::Break(font, c.text, 100, c.wrap, lines);
        EXPECT_EQ(lines.size(), c.lines) << c.text;
    }
}

TEST_F(SceneLayoutTest, AWordWiderThanTheLineBreaksBetweenCharactersNeverInsideOne) {
    const ImFont& font = *fonts.Body();
    std::vector<TextLine> lines;
    const std::string text = "ééééééééééééé";  // two bytes each, no break opportunity
    TextLines::Break(font, text, 30, true, lines);
    ASSERT_GT(lines.size(), 1u);
    for (const TextLine& l : lines) {
        // Each character is two bytes, so an odd length would mean a break in the middle of one.
        EXPECT_EQ((l.end - l.begin) % 2, 0);
        // An empty line would mean that breaking went on without using up a character.
        EXPECT_NE(l.begin, l.end);
    }
}

TEST_F(SceneLayoutTest, ALabelsBreaksFollowItsTextWhenItChanges) {
    auto root = ui::Panel("root");
    Node& n = root->AddChild(ui::Text("text", "short"));
    auto r = Lay(*root, 120, 100);
    EXPECT_EQ(Child(r, 0).lineCount, 1u);
    // The same node is laid out again after its text changed; line breaks kept from the first pass
    // would show up as a line count of 1.
    n.As<Label>()->text = "a much longer text that needs several lines";
    r = Lay(*root, 120, 100);
    EXPECT_GT(Child(r, 0).lineCount, 1u);
    const auto lines = layout.Lines(Child(r, 0));
    // Compares addresses, not contents: the lines must point into the label's present string and
    // not into the storage of the old one.
    EXPECT_EQ(lines.front().begin, n.As<Label>()->text.data());
}

// A bottom-menu item keeps its label on one line at any width, so the menu
// never grows taller on a narrow window; the icon sits above the label.
TEST_F(SceneLayoutTest, AMenuItemsLabelStaysOnOneLineAtAnyWidth) {
    // Zero means not measured yet. The widest item, at 90, sets the height that the items at 60
    // and 30 must repeat.
    float height = 0;
    for (const float width : {90.0f, 60.0f, 30.0f}) {
        SCOPED_TRACE(width);
        auto item = ui::NavItem("mainMenuButtons", "Notifications", Icon::History, Colors::Muted);
        const auto r = Lay(*item, width, 200);
        const LayoutBox& label = Child(r, 0);
        EXPECT_EQ(label.lineCount, 1u);
        EXPECT_GE(label.y, Theme::kNavIconSize) << "the icon's room is above the label";
        if (height == 0) height = layout.box(r).natural;
        EXPECT_EQ(layout.box(r).natural, height);
    }
}

}  // namespace
