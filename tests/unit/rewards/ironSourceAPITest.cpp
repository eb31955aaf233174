/*
 * Opens the offerwall page with the fake ad SDK reporting an offerwall or none, then steps frame
 * by frame to its return to the coins page. Each case runs through the same fixture, which
 * launches the app and switches page before the test body starts counting frames.
 */
#include "rewards/ironSourceAPI.h"

#include <gtest/gtest.h>

#include <ostream>

#include "support/AppFixture.h"

namespace {

struct OfferwallCase {
    const char* name;
    bool available;
};

void PrintTo(const OfferwallCase& c, std::ostream* os) {
    *os << c.name;
}

class IronSourceApiTest : public AppFixture, public testing::WithParamInterface<OfferwallCase> {
protected:
    void SetUp() override {
        QuietHome();
        Launch(true);
        // Availability has to be settled before the page opens, because the page asks the SDK
        // while it runs.
        fake.adMediation.offerwallAvailable = GetParam().available;
        controller->SwitchPage("offersIronsource");
        ASSERT_EQ(ShownPage(), "offersIronsource");
    }
};

// The page returns to the coins page on its 60th frame, with or without an
// offerwall to show, and shows one only when the SDK has it.
TEST_P(IronSourceApiTest, ShowsTheOfferwallWhenAvailableAndReturnsOnTheSixtiethFrame) {
    Step(59);
    EXPECT_EQ(ShownPage(), "offersIronsource");
    // The timer equals the frames stepped here, so opening the page has not used up any.
    EXPECT_EQ(ComponentOf<ironSourceAPI>(Page()).timer, 59);
    EXPECT_EQ(fake.adMediation.offerwallsShown, GetParam().available ? 1 : 0);
    EXPECT_GE(fake.adMediation.offerwallQueries, 1);

    Step();
    EXPECT_EQ(ShownPage(), "coins");
    EXPECT_EQ(controller->page, "coins");
    // Checked again after the return, so that the last frame cannot show a second offerwall.
    EXPECT_EQ(fake.adMediation.offerwallsShown, GetParam().available ? 1 : 0);
    EXPECT_TRUE(Popups().empty()) << "no message either way";
}

INSTANTIATE_TEST_SUITE_P(Offerwall, IronSourceApiTest,
                         testing::Values(OfferwallCase{"Available", true}, OfferwallCase{"NotAvailable", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
