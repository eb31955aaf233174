/*
 * Checks how offer pages split a list into windows of thirty cards and when their buttons can be
 * pressed. The tests open a page on a cached list of a chosen length, press its buttons and read
 * the page's nodes back. The adapters' pages lock their buttons after a page change for a time
 * counted in whole seconds, so tests that press again must step the clock first. The survey page
 * is expected to stay usable throughout.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "unit/offers/OfferwallFixture.h"

namespace offerwall_test {
namespace {

// What a list of `offers` shows on its first page and, where there is one,
// on the second.
struct PagingCase {
    int offers;
    int firstPage;
    bool nextOnFirst;
    int secondPage;  // -1: no second page
};

void PrintTo(const PagingCase& c, std::ostream* os) {
    *os << c.offers << " offers";
}

// The counts sit around the window of 30: 30 offers still fit on one page, 31 leave 31 - 30 = 1
// for a second page and 45 leave 15. A count can be listed only once, because it becomes part of
// the test's name and names must be unique.
constexpr PagingCase kPaging[] = {
    {0, 0, false, -1},
    {30, 30, false, -1},
    {31, 30, true, 1},
    {45, 30, true, 15},
};

class OfferwallPagingTest : public OfferwallFixture,
                            public ::testing::WithParamInterface<std::tuple<Provider, PagingCase>> {};

TEST_P(OfferwallPagingTest, TheWindowShowsThirtyAndPagesOnToTheRest) {
    const auto& [provider, c] = GetParam();
    OpenCached(provider, c.offers);

    EXPECT_EQ(VisibleSlots(), c.firstPage);
    EXPECT_EQ(PageNode("buttonNextPage").visible, c.nextOnFirst);
    EXPECT_FALSE(PageNode("buttonPreviousPage").visible);
    EXPECT_EQ(PageNode("panelNoOffers").visible, c.offers == 0);
    if (c.firstPage > 0) {
        EXPECT_EQ(TextAt(Slot(0), "textAnchor"), TitleOf(provider, 0));
    }
    if (c.secondPage < 0) return;

    Press(Page(), "buttonNextPage");
    EXPECT_EQ(VisibleSlots(), c.secondPage);
    // The second window starts at index 30 and reuses the same slots, so slot 0 now has to show
    // the thirty-first offer.
    EXPECT_EQ(TextAt(Slot(0), "textAnchor"), TitleOf(provider, 30));
    EXPECT_FALSE(PageNode("buttonNextPage").visible);
    EXPECT_TRUE(PageNode("buttonPreviousPage").visible);

    Step(150);  // any lock of the page change is over
    Press(Page(), "buttonPreviousPage");
    EXPECT_EQ(VisibleSlots(), 30);
    EXPECT_EQ(TextAt(Slot(0), "textAnchor"), TitleOf(provider, 0));
    EXPECT_FALSE(PageNode("buttonPreviousPage").visible);
    EXPECT_TRUE(PageNode("buttonNextPage").visible);
}

INSTANTIATE_TEST_SUITE_P(Walls, OfferwallPagingTest,
                         ::testing::Combine(::testing::ValuesIn(AllWalls()), ::testing::ValuesIn(kPaging)),
                         [](const auto& info) {
                             return std::get<0>(info.param).root + "_" + std::to_string(std::get<1>(info.param).offers);
                         });

class AdapterLockTest : public OfferwallFixture, public ::testing::WithParamInterface<Provider> {};

// Unix time counts whole seconds: a change at second S unlocks at S + 2.
TEST_P(AdapterLockTest, APageChangeLocksTheButtonsUntilTheSecondTickAfterIt) {
    OpenCached(GetParam(), 45);
    // Read before the press, so that it holds the second in which the lock begins.
    const std::int32_t changed = Unix();
    Press(Page(), "buttonNextPage");
    for (Node* b : {&PageNode("buttonNextPage"), &PageNode("buttonPreviousPage")}) {
        EXPECT_FALSE(Usable(*b));
        EXPECT_EQ(TextOf(*b), "Loading, please wait...");
    }
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(Usable(MenuButton(k)));

    // The lock's real length depends on where in a second the press falls: at 100.9 s Unix() reads
    // 100 and the lock ends at 102, 1.1 s later, while at 100.0 s it lasts the full 2 s. The loop
    // therefore follows the clock instead of a fixed number of steps.
    while (Unix() < changed + 2) {
        EXPECT_FALSE(Usable(PageNode("buttonPreviousPage"))) << "still locked at " << Unix() - changed << " s";
        Step();
    }
    // The loop ends as soon as the clock reads S + 2; one more step lets the page see that second
    // and restore its buttons.
    Step();
    EXPECT_TRUE(Usable(PageNode("buttonPreviousPage")));
    EXPECT_EQ(TextOf(PageNode("buttonPreviousPage")), "Previous Page");
    EXPECT_EQ(TextOf(PageNode("buttonNextPage")), "Next Page");
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(Usable(MenuButton(k)));
}

TEST_P(AdapterLockTest, WithNoOffersTheMenuStaysLockedAfterASort) {
    OpenCached(GetParam(), 0);
    Press(MenuButton(0));
    // Well beyond the 150 steps that the paging test allows for a lock to pass, so a menu still
    // locked here is not merely waiting for its time.
    Step(240);
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(Usable(MenuButton(k)));
    EXPECT_TRUE(PageNode("panelNoOffers").visible);
}

TEST_P(AdapterLockTest, ViewMyOffersOpensMyOffers) {
    OpenCached(GetParam(), 1);
    Press(Page(), "buttonViewMyOffers");
    Step(2);
    EXPECT_EQ(controller->page, "myOffers");
}

INSTANTIATE_TEST_SUITE_P(Adapters, AdapterLockTest, ::testing::ValuesIn(Adapters()),
                         [](const auto& info) { return info.param.root; });

class SurveyPagingTest : public OfferwallFixture {};

TEST_F(SurveyPagingTest, PagingAndSortingNeverLock) {
    OpenCached(SurveyWall(), 45);
    Press(Page(), "buttonNextPage");
    // Checked with no step after the press, since a lock would show at once, as it does on the
    // adapters' pages.
    EXPECT_TRUE(Usable(PageNode("buttonPreviousPage")));
    EXPECT_EQ(TextOf(PageNode("buttonPreviousPage")), "Previous Page");
    Press(Page(), "buttonPreviousPage");
    Press(MenuButton(2));
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(Usable(MenuButton(k)));
    Press(MenuButton(0));
}

TEST_F(SurveyPagingTest, SortingOnPageTwoReturnsToPageOne) {
    OpenCached(SurveyWall(), 45);
    Press(Page(), "buttonNextPage");
    ASSERT_EQ(VisibleSlots(), 15);
    Press(MenuButton(0));
    // Page two held 15 cards, so 30 visible ones show that the window went back to the start of
    // the list.
    EXPECT_EQ(VisibleSlots(), 30);
    EXPECT_FALSE(PageNode("buttonPreviousPage").visible);
    EXPECT_TRUE(PageNode("buttonNextPage").visible);
}

TEST_F(SurveyPagingTest, SurveyCardsShowTheirFixedIconAndDownloadNothing) {
    OpenCached(SurveyWall(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(NodeAt(Slot(k), "imageIcon").visible);
        EXPECT_NE(WidgetAt<Picture>(Slot(k), "imageIcon").image, nullptr);
    }
    EXPECT_TRUE(fake.pictures.downloads.empty());
}

}  // namespace
}  // namespace offerwall_test
