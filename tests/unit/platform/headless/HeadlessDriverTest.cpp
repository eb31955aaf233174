/*
 * Checks how HeadlessDriver runs an engine's frames: when posted completions arrive, how far a
 * virtual clock moves, how paced frames are held back in real time, and that a screenshot is
 * refused. A driver given the fake clock moves it on with each frame, and one given none leaves it
 * alone.
 */
#include "platform/headless/HeadlessDriver.h"

#include <chrono>

#include <gtest/gtest.h>

#include "support/FakePlatform.h"

namespace {

class Owner final : public Component {
    QM_COMPONENT(Owner)
};

TEST(HeadlessDriver, AFrameTicksTheEngineThenDeliversCompletions) {
    FakePlatform fake;
    Engine engine{fake.platform};
    Node& node = engine.Instantiate(std::make_unique<Node>("owner"), Layer::Page);
    auto& owner = node.AddComponent<Owner>();
    std::uint64_t deliveredInFrame = 0;
    // Holds the frame count at delivery. It would stay 0 if the callback never ran, or ran before
    // the frame was counted.
    engine.Post(owner.id(), [&] { deliveredInFrame = engine.frameCount(); });

    HeadlessDriver driver{engine};
    driver.RunFrame(false);
    EXPECT_EQ(engine.frameCount(), 1u);
    EXPECT_EQ(deliveredInFrame, 1u);  // after the frame's Tick
    EXPECT_FLOAT_EQ(engine.deltaTime(), 1.0f / 60.0f);
}

TEST(HeadlessDriver, AVirtualClockAdvancesExactlyOneSixtiethAFrame) {
    FakePlatform fake;
    Engine engine{fake.platform};
    fake.clock.Set(1000);
    HeadlessDriver driver{engine, &fake.clock};
    for (int i = 0; i < 60 * 180; ++i) driver.RunFrame(false);
    // 60 * 180 frames of 1/60 s make 180 s, so 1000 becomes 1180. The comparison is exact, so
    // rounding errors added up over 10,800 frames would fail it.
    EXPECT_EQ(fake.clock.UnixNow(), 1180.0);
    driver.RunFrame(true);
    EXPECT_DOUBLE_EQ(fake.clock.UnixNow(), 1180.0 + 1.0 / 60.0);

    // Set by someone else: the clock goes on from there.
    fake.clock.Set(5000);
    for (int i = 0; i < 30; ++i) driver.RunFrame(false);
    EXPECT_EQ(fake.clock.UnixNow(), 5000.5);
}

TEST(HeadlessDriver, WithoutAVirtualClockTheClockIsLeftAlone) {
    FakePlatform fake;
    Engine engine{fake.platform};
    const double before = fake.clock.UnixNow();
    HeadlessDriver driver{engine};
    driver.RunFrame(false);
    driver.RunFrame(true);
    EXPECT_EQ(fake.clock.UnixNow(), before);
}

// A lower bound only: paced frames never run faster than 60 a second.
TEST(HeadlessDriver, PacedFramesRunAtMostSixtyASecond) {
    FakePlatform fake;
    Engine engine{fake.platform};
    HeadlessDriver driver{engine, &fake.clock};
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 7; ++i) driver.RunFrame(true);
    // Seven frames have six gaps between them, and the first need not wait: 6 * 16,666
    // microseconds is 99,996, just under a tenth of a second.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(6 * 16'666));
}

TEST(HeadlessDriver, ScreenshotFailsWithoutAWindow) {
    FakePlatform fake;
    Engine engine{fake.platform};
    HeadlessDriver driver{engine};
    auto shot = driver.Screenshot("out.png");
    ASSERT_FALSE(shot);
    EXPECT_EQ(shot.error().message, "headless: no window");
}

}  // namespace
