/*
 * Checks that a Weak handle returns its node or component while that object lives and null once it
 * is gone, even when a newer object of the same name has taken its place. Destroy only marks an
 * object, and the removal comes with the next frame, so the tests call Destroy and then Frame
 * before they expect null.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Weak.h"
#include "support/FakePlatform.h"

namespace {

class Marker final : public Component {
    QM_COMPONENT(Marker)
};

class WeakTest : public ::testing::Test {
protected:
    void Frame() { StepFrames(engine, fake.clock); }
    // Declared before the engine, which is built from fake.platform: members are constructed in
    // this order and destroyed in reverse.
    FakePlatform fake;
    Engine engine{fake.platform};
};

TEST_F(WeakTest, FindsItsObjectUntilTheEndOfTheFrameThatDestroysIt) {
    auto tree = std::make_unique<Node>("popup");
    Marker& marker = tree->AddComponent<Marker>();
    Node& child = tree->AddChild("child");
    // Moving the unique_ptr hands over ownership but leaves the nodes where they are, so marker
    // and child stay valid.
    Node& popup = engine.Instantiate(std::move(tree), Layer::Popup);

    Weak<Node> toPopup(popup);
    Weak<Node> toChild(child);
    Weak<Marker> toMarker(marker);
    EXPECT_EQ(toPopup.get(), &popup);
    EXPECT_EQ(toChild.get(), &child);
    EXPECT_EQ(toMarker.get(), &marker);

    engine.Destroy(popup);
    EXPECT_EQ(toPopup.get(), &popup) << "destruction is deferred to the end of the frame";
    Frame();
    EXPECT_EQ(toPopup.get(), nullptr);
    EXPECT_EQ(toChild.get(), nullptr) << "a descendant goes with its root";
    EXPECT_EQ(toMarker.get(), nullptr);
    EXPECT_FALSE(toMarker);
}

TEST_F(WeakTest, NeverFindsANewerObjectAndAnEmptyHandleIsNull) {
    Weak<Node> empty;
    EXPECT_EQ(empty.get(), nullptr);

    Node& first = engine.Instantiate(std::make_unique<Node>("page"), Layer::Page);
    Weak<Node> old(first);
    engine.Destroy(first);
    Frame();
    Node& second = engine.Instantiate(std::make_unique<Node>("page"), Layer::Page);
    EXPECT_EQ(old.get(), nullptr) << "ids are not reused";
    Weak<Node> current(second);
    EXPECT_EQ(current.get(), &second);
    current.reset();
    EXPECT_EQ(current.get(), nullptr);
}

}  // namespace
