/*
 * Checks how a popup's script finds its nodes by name and what is logged when it cannot.
 * PopupTemplate builds the tree, Instantiate wakes the script, and Awake stores what each bind
 * returned for the tests to compare with direct lookups. The engine is never stepped here, so
 * everything asserted has to happen during Instantiate or in the test's own calls. Failures are
 * read back from the fake platform's log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"
#include "support/FakePlatform.h"
#include "support/NodeLookup.h"

namespace {

// Has no behaviour; it gives BindAll a component type to look for on the cards.
class CardScript final : public Component {
    QM_COMPONENT(CardScript)
};

// A popup whose script binds in Awake(), as every script does.
class BindingScript final : public Component {
    QM_COMPONENT(BindingScript)
public:
    void Awake() override {
        buttonOk = ui::Bind<Button>(node(), "buttonOk");
        textTitle = ui::Bind<Label>(node(), "textTitle");
        panel = ui::Bind<Node>(node(), "panelBody");
        slots = ui::BindAll<CardScript>(node(), "objectCard");
        // This name is not in the template, while the next line names a node that exists but is a
        // label. Their order here is the order of the expected errors.
        missing = ui::Bind<Button>(node(), "buttonRenamed");
        wrongKind = ui::Bind<Button>(node(), "textTitle");
        // The lambda keeps a bare this, so it may be invoked only while the script is alive.
        clicked = ui::OnClick(node(), "buttonOk", [this] { ++clicks; });
    }
    Button* buttonOk = nullptr;
    Label* textTitle = nullptr;
    Node* panel = nullptr;
    std::vector<CardScript*> slots;
    // Starts as a non-null marker, so a null seen later proves that Bind's result was stored. It
    // must not be dereferenced.
    Button* missing = reinterpret_cast<Button*>(1);
    Button* wrongKind = reinterpret_cast<Button*>(1);
    Button* clicked = nullptr;
    int clicks = 0;
};

std::unique_ptr<Node> PopupTemplate() {
    auto root = ui::Panel("SamplePopup");
    root->AddChild(ui::Title("textTitle", "Title"));
    Node& body = root->AddChild(ui::Panel("panelBody"));
    // The cards share one name, so BindAll has to return all three. They sit inside panelBody,
    // which makes the search go deeper than the root's direct children.
    for (int i = 0; i < 3; ++i) body.AddChild(ui::Panel("objectCard")).AddComponent<CardScript>();
    body.AddChild(ui::MakeButton("buttonOk", "OK"));
    root->AddComponent<BindingScript>();
    return root;
}

// Keeps the log's order, which the tests compare as well as the text.
std::vector<std::string> Errors(const MemoryLog& log) {
    std::vector<std::string> out;
    for (auto& l : log.lines)
        if (l.level == 'E') out.push_back(l.text);
    return out;
}

TEST(Bind, HandlesExistAsSoonAsTheTemplateIsInstantiated) {
    FakePlatform fake;
    Engine engine{fake.platform};
    Node& popup = engine.Instantiate(PopupTemplate(), Layer::Popup);
    // No frame has run: a popup defined right after it is created has its handles.
    const BindingScript& script = ComponentOf<BindingScript>(popup);
    EXPECT_EQ(script.buttonOk, &WidgetAt<Button>(popup, "buttonOk"));
    EXPECT_EQ(script.textTitle, &WidgetAt<Label>(popup, "textTitle"));
    EXPECT_EQ(script.panel, &NodeAt(popup, "panelBody"));
    EXPECT_EQ(script.slots.size(), 3u);
    ASSERT_NE(script.clicked, nullptr);
    script.clicked->onClick.Invoke();
    EXPECT_EQ(script.clicks, 1);
}

TEST(Bind, AMissingOrMistypedNodeIsNullAndOneErrorNamingTemplateAndNode) {
    FakePlatform fake;
    Engine engine{fake.platform};
    Node& popup = engine.Instantiate(PopupTemplate(), Layer::Popup);
    const BindingScript& script = ComponentOf<BindingScript>(popup);
    EXPECT_EQ(script.missing, nullptr);
    EXPECT_EQ(script.wrongKind, nullptr);
    // The whole list is compared, so the binds that succeed must log nothing and each failure
    // exactly one line.
    EXPECT_EQ(Errors(fake.log), (std::vector<std::string>{
                                    R"(Binding: SamplePopup has no button named "buttonRenamed")",
                                    R"(Binding: SamplePopup: "textTitle" is a label, not a button)",
                                }));
}

TEST(Bind, ErrorsInsideACardNameThePageAndTheCard) {
    FakePlatform fake;
    Engine engine{fake.platform};
    auto page = ui::Panel("HomeCanvas");
    // textAmount is a plain panel in spite of its name, which brings out the wrong-kind error
    // below.
    page->AddChild(ui::Panel("objectTransaction")).AddChild(ui::Panel("textAmount"));
    Node& root = engine.Instantiate(std::move(page), Layer::Page);
    Node& card = NodeAt(root, "objectTransaction");
    EXPECT_EQ(ui::Bind<Label>(card, "textDate"), nullptr);
    EXPECT_EQ(ui::Bind<Label>(card, "textAmount"), nullptr);
    // Logs two errors: one for the node that lacks the component, and one because the result is
    // empty. The Node search after it can fail only by name and logs one.
    EXPECT_TRUE(ui::BindAll<CardScript>(root, "objectTransaction").empty());
    EXPECT_TRUE(ui::BindAll<Node>(root, "objectOffers").empty());
    EXPECT_EQ(Errors(fake.log), (std::vector<std::string>{
                                    R"(Binding: HomeCanvas/objectTransaction has no label named "textDate")",
                                    R"(Binding: HomeCanvas/objectTransaction: "textAmount" is a plain node, not a label)",
                                    R"(Binding: HomeCanvas: "objectTransaction" has no CardScript)",
                                    R"(Binding: HomeCanvas has no CardScript named "objectTransaction")",
                                    R"(Binding: HomeCanvas has no node named "objectOffers")",
                                }));
}

}  // namespace
