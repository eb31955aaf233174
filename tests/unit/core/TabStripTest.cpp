/*
 * Checks how a tab strip paints its buttons, switches its forms and restarts their fades. A small
 * page is built and handed to the engine, and the strip then works on pointers into that page,
 * pairing button and form by index. Selecting a tab takes effect at once on colours and
 * visibility, while opacity moves only as frames are stepped. The last test does without an engine
 * and gives the strip incomplete handles.
 */
#include "core/TabStrip.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/PageController.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Builder.h"
#include "support/FakePlatform.h"
#include "support/NodeLookup.h"

namespace {

// The four colours differ from one another, so a mix-up of button and text colour or of selected
// and unselected shows up in the paint checks. The strip receives them in this order.
constexpr Color kUnselected{0.9f, 0.9f, 0.9f, 1};
constexpr Color kSelected{0.84f, 0, 0.38f, 1};
constexpr Color kTextUnselected{0.27f, 0.27f, 0.27f, 1};
constexpr Color kTextSelected{1, 1, 1, 1};

// A page with four tab buttons and four fading forms, the first shown, as
// the coins page's template has them; the strip is bound as a page binds it.
class TabStripTest : public ::testing::Test {
protected:
    TabStripTest() {
        auto root = ui::Panel("page");
        Node& row = root->AddChild(ui::Row("rowTabs"));
        // The four buttons share one name, and FindAll must return them in the order they were
        // added, because their position is the tab index.
        for (int i = 0; i < 4; ++i) row.AddChild(ui::MakeButton("menuButtons", "Tab " + std::to_string(i)));
        for (const char* name : {"formOfferwalls", "formChests", "formPromocodes", "formReferral"}) {
            Node& form = root->AddChild(ui::Panel(name));
            ui::AddOpacityGroup(form);
            form.AddComponent<PageController>();
            // Just the first form starts visible. The case that selects tab 0 first relies on
            // this: the form is already shown, so that call has nothing left to do but paint.
            form.visible = std::string(name) == "formOfferwalls";
        }
        // The engine takes ownership of the tree here. The strip is bound afterwards to nodes
        // found in the instantiated page, and those pointers are valid only while the engine keeps
        // the page.
        page = &engine.Instantiate(std::move(root), Layer::Page);
        strip = TabStrip(page->FindAll("menuButtons"),
                         {&NodeAt(*page, "formOfferwalls"), &NodeAt(*page, "formChests"),
                          &NodeAt(*page, "formPromocodes"), &NodeAt(*page, "formReferral")},
                         {kUnselected, kSelected, kTextUnselected, kTextSelected});
        Frames(10);  // the first form has faded in
    }

    void Frames(int n) { StepFrames(engine, fake.clock, n); }
    // The index isn't checked, so k must be from 0 to 3; the tests compare currentPageIndex itself
    // when a selection is outside that range.
    Node& Form(int k) { return *strip.forms[static_cast<std::size_t>(k)]; }
    float Alpha(int k) { return WidgetOf<OpacityGroup>(Form(k)).alpha; }
    Button& TabButton(int k) { return WidgetOf<Button>(strip.menuButtons[static_cast<std::size_t>(k)]); }
    Label& TabLabel(int k) { return ButtonLabelOf(*strip.menuButtons[static_cast<std::size_t>(k)]); }

    // Declaration order matters: the engine is built from the fake platform and must be destroyed
    // before it, and the strip with its borrowed pointers goes first.
    FakePlatform fake;
    Engine engine{fake.platform};
    Node* page = nullptr;
    TabStrip strip;
};

// A series of selections made without a frame between them, and the state expected after the last
// one.
struct SelectCase {
    const char* name;
    std::vector<int> selections;
    int current;
    int selectedButton;  // -1: none
    int shownForm;       // -1: none
};

void PrintTo(const SelectCase& c, std::ostream* os) {
    *os << c.name;
}

class TabStripSelect : public TabStripTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(TabStripSelect, PaintsTheSelectedButtonAndShowsOnlyItsForm) {
    const SelectCase& c = GetParam();
    // The page is compared only after the whole series, so an earlier selection must leave no
    // button painted and no form visible.
    for (int index : c.selections) strip.SelectMenuButton(index);
    EXPECT_EQ(strip.currentPageIndex, c.current);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("tab " + std::to_string(k));
        const bool selected = k == c.selectedButton;
        EXPECT_EQ(TabButton(k).tint, selected ? kSelected : kUnselected);
        EXPECT_EQ(TabLabel(k).color, selected ? kTextSelected : kTextUnselected);
        EXPECT_EQ(Form(k).visible, k == c.shownForm);
    }
}

// An index without a tab is still remembered: 4 and -1 become the current index while nothing is
// painted or shown. The last case then returns to tab 1, so the strip must not use the remembered
// 4 to reach a button or form.
INSTANTIATE_TEST_SUITE_P(Cases, TabStripSelect,
                         testing::Values(SelectCase{"the shown tab at creation only paints", {0}, 0, 0, 0},
                                         SelectCase{"another tab", {2}, 2, 2, 2},
                                         SelectCase{"the last tab", {3}, 3, 3, 3},
                                         SelectCase{"back to the first", {1, 0}, 0, 0, 0},
                                         SelectCase{"a tab without a button or form hides every form", {4}, 4, -1, -1},
                                         SelectCase{"a negative index hides every form", {-1}, -1, -1, -1},
                                         SelectCase{"a real tab after one past the end", {4, 1}, 1, 1, 1}));

TEST_F(TabStripTest, ANewlyShownFormFadesInFromTransparent) {
    strip.SelectMenuButton(1);
    EXPECT_EQ(Alpha(1), 0);
    Frames(1);
    // Its fade starts with the form: this frame's step already added 0.14.
    EXPECT_FLOAT_EQ(Alpha(1), 0.14f);
    // Nine steps of 0.14 would add up to 1.26, so the exact 1 also shows that the opacity is
    // capped.
    Frames(8);
    EXPECT_EQ(Alpha(1), 1);
}

TEST_F(TabStripTest, HidingAFormResetsItsFadeSoItFadesInAgain) {
    // Both assertions make sure the first fade is over; otherwise the zero and the cleared flag
    // below could simply be left from a fade that had never finished.
    ASSERT_EQ(Alpha(0), 1);
    ASSERT_TRUE(ComponentOf<PageController>(Form(0)).animationDone);
    strip.SelectMenuButton(1);
    EXPECT_FALSE(Form(0).visible);
    EXPECT_EQ(Alpha(0), 0);
    EXPECT_FALSE(ComponentOf<PageController>(Form(0)).animationDone);
    Frames(10);
    strip.SelectMenuButton(0);
    EXPECT_TRUE(Form(0).visible);
    Frames(1);
    EXPECT_FLOAT_EQ(Alpha(0), 0.14f);
    Frames(8);
    EXPECT_EQ(Alpha(0), 1);
}

TEST_F(TabStripTest, SelectingTheShownTabNeitherHidesNorFadesItsForm) {
    strip.SelectMenuButton(2);
    Frames(10);
    ASSERT_EQ(Alpha(2), 1);
    // Selecting the shown tab again must not pass through hide and show, which would reset the
    // opacity to 0 and make the form flicker.
    strip.SelectMenuButton(2);
    EXPECT_TRUE(Form(2).visible);
    EXPECT_EQ(Alpha(2), 1);
    Frames(1);
    EXPECT_EQ(Alpha(2), 1);
}

TEST_F(TabStripTest, AFormThatDoesNotAnimateKeepsItsOpacity) {
    ComponentOf<PageController>(Form(1)).animate = false;
    // Set by hand because this form has no fade to raise it. Hiding it must leave the 1 alone, or
    // it would come back transparent and stay so.
    WidgetOf<OpacityGroup>(Form(1)).alpha = 1;
    strip.SelectMenuButton(1);
    strip.SelectMenuButton(0);
    strip.SelectMenuButton(1);
    Frames(1);
    EXPECT_TRUE(Form(1).visible);
    EXPECT_EQ(Alpha(1), 1);
}

// A template short of a button or form (logged where it is bound), and a
// tab drawn as a picture: the strip works with what it has.
TEST(TabStripHandles, MissingHandlesAreSkippedAndPicturesAreTinted) {
    Node picture("menuButtons");
    picture.SetWidget<Picture>();
    Node& label = picture.AddChild("text");
    label.SetWidget<Label>();
    Node form("formDeliveryStatus");
    form.visible = false;
    // Tab 0 has neither button nor form, and tab 1 has a picture for a button. Selecting 1 and
    // then 0 must still unpaint the picture and hide its form, although tab 0 has nothing of its
    // own to show.
    TabStrip strip({nullptr, &picture}, {nullptr, &form}, {kUnselected, kSelected, kTextUnselected, kTextSelected});
    strip.SelectMenuButton(1);
    EXPECT_EQ(picture.As<Picture>()->tint, kSelected);
    EXPECT_EQ(label.As<Label>()->color, kTextSelected);
    EXPECT_TRUE(form.visible);
    strip.SelectMenuButton(0);
    EXPECT_EQ(picture.As<Picture>()->tint, kUnselected);
    EXPECT_FALSE(form.visible);
}

}  // namespace
