/*
 * Checks the engine's frame rules: when components start and update, when destroyed nodes go, when
 * completions are delivered and how popups are ordered. Probe components append "name.step@frame"
 * to one shared list, so comparing that list checks order and timing together. Their onUpdate hook
 * lets a test change the scene in the middle of a frame. Frame numbers start at 0, and the engine
 * advances only when a test calls Frame or Tick.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/Engine.h"
#include "support/FakePlatform.h"

namespace {

// Records the frames on which its steps ran.
class Probe final : public Component {
    QM_COMPONENT(Probe)
public:
    // The list is held by reference, so several probes write to the same one and their relative
    // order becomes visible.
    explicit Probe(std::vector<std::string>& events, std::string name) : events_(events), name_(std::move(name)) {}
    void Start() override { events_.push_back(name_ + ".start@" + std::to_string(engine().frameCount())); }
    void Update() override {
        events_.push_back(name_ + ".update@" + std::to_string(engine().frameCount()));
        // Runs after the event is recorded, so the update shows up in the list whatever the hook
        // does to the scene.
        if (onUpdate) onUpdate(*this);
    }
    std::function<void(Probe&)> onUpdate;

private:
    std::vector<std::string>& events_;
    std::string name_;
};

class Thrower final : public Component {
    QM_COMPONENT(Thrower)
public:
    // Throws on each update, so the engine has to cope with it in one frame after another.
    void Update() override { throw std::runtime_error("boom"); }
};

class EngineTest : public ::testing::Test {
protected:
    void Frame() { engine.RunFrame(1.0f / 60); }
    FakePlatform fake;
    Engine engine{fake.platform};
    std::vector<std::string> events;
};

TEST_F(EngineTest, ComponentCreatedDuringAFrameStartsOnTheNextBeforeItsFirstUpdate) {
    auto root = std::make_unique<Node>("a");
    auto& a = root->AddComponent<Probe>(events, "a");
    // Moving the pointer hands over ownership but does not move the node, so the reference to its
    // component stays valid.
    engine.Instantiate(std::move(root), Layer::Page);
    a.onUpdate = [&](Probe& self) {
        // Limited to frame 0; otherwise another "b" would be added on each update.
        if (self.engine().frameCount() == 0) {
            auto b = std::make_unique<Node>("b");
            b->AddComponent<Probe>(events, "b");
            engine.Instantiate(std::move(b), Layer::Popup);
        }
    };
    Frame();
    Frame();
    // In frame 1 b starts before a updates: pending starts are run ahead of the frame's updates.
    EXPECT_EQ(events, (std::vector<std::string>{"a.start@0", "a.update@0", "b.start@1", "a.update@1", "b.update@1"}));
}

TEST_F(EngineTest, DestructionTakesEffectAtTheEndOfTheFrame) {
    auto root = std::make_unique<Node>("a");
    auto& a = root->AddComponent<Probe>(events, "a");
    Node& node = engine.Instantiate(std::move(root), Layer::Page);
    // Copied now because the node itself may not be touched once it has been destroyed.
    const ObjectId id = node.id();
    Frame();
    a.onUpdate = [&](Probe&) { engine.Destroy(node); };
    engine.Tick(1.0f / 60);
    EXPECT_FALSE(engine.IsAlive(id));
    EXPECT_TRUE(engine.Roots(Layer::Page).empty());
}

TEST_F(EngineTest, DestroyedNodeStillRunsTheRestOfItsFrame) {
    auto first = std::make_unique<Node>("first");
    auto& p1 = first->AddComponent<Probe>(events, "first");
    auto second = std::make_unique<Node>("second");
    second->AddComponent<Probe>(events, "second");
    engine.Instantiate(std::move(first), Layer::Page);
    Node& secondNode = engine.Instantiate(std::move(second), Layer::Page);
    Frame();
    events.clear();
    p1.onUpdate = [&](Probe& self) {
        // By frame 2 the second node is gone and the reference to it dangles, so Destroy may be
        // called in frame 1 alone.
        if (self.engine().frameCount() == 1) engine.Destroy(secondNode);
    };
    Frame();
    Frame();
    // The second node still updates in frame 1, after the first one has destroyed it, and is
    // missing from frame 2.
    EXPECT_EQ(events, (std::vector<std::string>{"first.update@1", "second.update@1", "first.update@2"}));
}

TEST_F(EngineTest, HiddenNodesNeitherStartNorUpdateUntilShown) {
    auto root = std::make_unique<Node>("root");
    Node& form = root->AddChild("form");
    form.visible = false;
    form.AddComponent<Probe>(events, "form");
    engine.Instantiate(std::move(root), Layer::Page);
    Frame();
    EXPECT_TRUE(events.empty());
    form.visible = true;
    Frame();
    // Start was postponed, not lost: it runs in the first visible frame, just ahead of the update.
    EXPECT_EQ(events, (std::vector<std::string>{"form.start@1", "form.update@1"}));
}

TEST_F(EngineTest, ExceptionInAStepIsLoggedWithTheComponentNameAndTheLoopGoesOn) {
    auto root = std::make_unique<Node>("root");
    root->AddComponent<Thrower>();
    // Sits behind the thrower on the same node, so it updates only if the exception is contained
    // to the one component.
    root->AddComponent<Probe>(events, "after");
    engine.Instantiate(std::move(root), Layer::Page);
    Frame();
    Frame();
    EXPECT_TRUE(fake.log.Contains("Thrower threw in Update: boom"));
    EXPECT_EQ(events.back(), "after.update@1");
}

TEST_F(EngineTest, CompletionsReachOnlyLiveOwnersAndOnlyBetweenFrames) {
    auto root = std::make_unique<Node>("owner");
    auto& owner = root->AddComponent<Probe>(events, "owner");
    Node& node = engine.Instantiate(std::move(root), Layer::Page);
    int delivered = 0;
    engine.Post(owner.id(), [&] { ++delivered; });
    engine.Tick(1.0f / 60);
    EXPECT_EQ(delivered, 0);
    engine.DeliverCompletions();
    EXPECT_EQ(delivered, 1);

    // The owner is alive when this is posted and gone when it is delivered, so posting
    // successfully is no guarantee that the callback runs.
    engine.Post(owner.id(), [&] { ++delivered; });
    engine.Destroy(node);
    engine.Tick(1.0f / 60);
    engine.DeliverCompletions();
    EXPECT_EQ(delivered, 1) << "a completion whose owner is gone is dropped";
}

TEST_F(EngineTest, BackKeyIsDownForExactlyTheNextFrame) {
    auto root = std::make_unique<Node>("root");
    auto& probe = root->AddComponent<Probe>(events, "p");
    std::vector<bool> seen;
    probe.onUpdate = [&](Probe& self) { seen.push_back(self.engine().BackKeyDown()); };
    engine.Instantiate(std::move(root), Layer::Page);
    Frame();
    // Pressed between frames 0 and 1: frame 1 sees the key down, and frame 2 sees it released
    // without any further call.
    engine.PressBackKey();
    Frame();
    Frame();
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
}

TEST_F(EngineTest, FindWithTagAndPopupDrawOrder) {
    auto app = std::make_unique<Node>("Application");
    app->tag = "Controller";
    engine.Instantiate(std::move(app), Layer::App);
    auto a = std::make_unique<Node>("a");
    a->drawOrder = 5;
    engine.Instantiate(std::move(a), Layer::Popup);
    engine.Instantiate(std::make_unique<Node>("b"), Layer::Popup);
    engine.Instantiate(std::make_unique<Node>("c"), Layer::Popup);
    ASSERT_NE(engine.FindWithTag("Controller"), nullptr);
    EXPECT_EQ(engine.FindWithTag("Controller")->name(), "Application");
    EXPECT_EQ(engine.FindWithTag("Nope"), nullptr);
    std::vector<std::string> order;
    for (Node* n : engine.PopupsInDrawOrder()) order.push_back(n->name());
    // Lower drawOrder comes first. The nodes b and c share the default and keep their order of
    // creation, while a was created first but moves behind them with 5.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "a"}));
}

// Destroying many siblings one by one, an ancestor together with its
// descendants (either order), then adding and destroying more after the update
// order was compacted: the survivors keep updating in creation order and no
// step reaches a destroyed component (the sanitizer build would see it).
TEST_F(EngineTest, BatchedDestructionKeepsTheSurvivorsInOrderAcrossCompaction) {
    auto root = std::make_unique<Node>("list");
    for (int i = 0; i < 200; ++i) {
        Node& card = root->AddChild("card" + std::to_string(i));
        card.AddComponent<Probe>(events, "c" + std::to_string(i));
        card.AddChild("inner").AddComponent<Probe>(events, "i" + std::to_string(i));
    }
    Node& list = engine.Instantiate(std::move(root), Layer::Page);
    Node& other = engine.Instantiate(std::make_unique<Node>("other"), Layer::Page);
    Frame();

    // Keeps raw pointers by original index, because the child list shrinks once the frame ends.
    // After that, the entries of destroyed cards must not be used.
    std::vector<Node*> cards;
    for (auto& c : list.children()) cards.push_back(c.get());
    for (int i = 0; i < 200; ++i) {
        // Cards with remainder 2 are destroyed without naming their child, which completes the
        // three ways of removing a subtree.
        if (i % 4 == 3) continue;  // survivors: cards 3, 7, 11, ...
        if (i % 4 == 0) engine.Destroy(*cards[i]->FirstChild());  // the descendant first
        engine.Destroy(*cards[i]);
        if (i % 4 == 1) engine.Destroy(*cards[i]->FirstChild());  // the descendant after its ancestor
    }
    engine.Destroy(other);
    EXPECT_TRUE(engine.IsDestroyPending(*cards[0]));
    EXPECT_FALSE(engine.IsDestroyPending(*cards[3]));
    Frame();
    // One card in four survives: 200 / 4 = 50.
    ASSERT_EQ(list.children().size(), 50u);
    EXPECT_EQ(engine.Roots(Layer::Page), (std::vector<Node*>{&list}));

    // Added after the compaction, then destroyed again with an older survivor.
    Node& late = list.AddChild("late");
    late.AddComponent<Probe>(events, "late");
    Frame();
    engine.Destroy(late);
    // Takes its inner node along, which is why the expected list below begins at card 7.
    engine.Destroy(*cards[3]);
    Frame();
    events.clear();
    Frame();
    std::vector<std::string> expected;
    // Cards 7 to 199 in steps of 4 are 49 cards with two probes apiece, so 98 updates are
    // expected, the card ahead of its inner node.
    for (int i = 7; i < 200; i += 4) {
        // The counter has already moved past the frame just run, hence the minus one.
        expected.push_back("c" + std::to_string(i) + ".update@" + std::to_string(engine.frameCount() - 1));
        expected.push_back("i" + std::to_string(i) + ".update@" + std::to_string(engine.frameCount() - 1));
    }
    EXPECT_EQ(events, expected);
}

}  // namespace
