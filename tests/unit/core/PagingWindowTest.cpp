#include "core/PagingWindow.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace {

// A page's moves in order: o opens the page, n next page, p previous page,
// s sort. After each the page fills its slots, which clamps the end first.
struct WindowCase {
    const char* name;
    int count;
    int offersPerPage;
    int windowSize;
    const char* moves;
    int page;
    int first;
    int last;
    int clamped;
    int shownSlots;
    int shownEnd;
    bool next;
    bool previous;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name << " (" << c.count << " records, " << c.offersPerPage << " per page, " << c.windowSize
        << " slots, moves \"" << c.moves << "\")";
}

class PagingWindowTest : public testing::TestWithParam<WindowCase> {};

TEST_P(PagingWindowTest, MovesTheWindowAsThePagesDo) {
    const WindowCase& c = GetParam();
    PagingWindow w(c.offersPerPage, c.windowSize);
    bool previous = false;  // the templates hide it on page 0
    for (const char* m = c.moves; *m; ++m) {
        switch (*m) {
            case 'o':
                w.Open();
                break;
            case 'n':
                w.NextPage(c.count);
                break;
            case 'p':
                w.PreviousPage(c.count);
                break;
            case 's':
                w.Sort(c.count);
                break;
        }
        if (*m != 'o') previous = w.PreviousPageVisible();
        w.ClampToList(c.count);
    }
    EXPECT_EQ(w.page, c.page);
    EXPECT_EQ(w.firstOfferIndex, c.first);
    EXPECT_EQ(w.lastOfferIndex, c.last);
    EXPECT_EQ(w.lastOfferIndexClamped, c.clamped);
    int shown = 0;
    for (int k = 0; k < w.SlotCount(); ++k) shown += w.SlotHolds(k) ? 1 : 0;
    EXPECT_EQ(shown, c.shownSlots);
    // Shown slots come first: the hidden ones are the tail of the window.
    for (int k = 0; k < shown; ++k) EXPECT_TRUE(w.SlotHolds(k)) << "slot " << k;
    EXPECT_EQ(w.ShownEnd(), c.shownEnd);
    EXPECT_EQ(w.NextPageVisible(c.count), c.next);
    EXPECT_EQ(previous, c.previous);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PagingWindowTest,
    testing::Values(
        WindowCase{"no records", 0, 30, 30, "o", 0, 0, 30, 0, 0, 0, false, false},
        WindowCase{"no records, sorted", 0, 30, 30, "os", 0, 0, 30, 0, 0, 0, false, false},
        WindowCase{"shorter than a page", 5, 30, 30, "o", 0, 0, 30, 5, 5, 5, false, false},
        WindowCase{"exactly one page", 30, 30, 30, "o", 0, 0, 30, 30, 30, 30, false, false},
        WindowCase{"one more than a page", 31, 30, 30, "o", 0, 0, 30, 30, 30, 30, true, false},
        WindowCase{"second page holds the one left", 31, 30, 30, "on", 1, 30, 60, 31, 1, 31, false, true},
        WindowCase{"back to the first page", 31, 30, 30, "onp", 0, 0, 30, 30, 30, 30, true, false},
        WindowCase{"45 surveys, second page", 45, 30, 30, "on", 1, 30, 60, 45, 15, 45, false, true},
        WindowCase{"full middle page", 75, 30, 30, "on", 1, 30, 60, 60, 30, 60, true, true},
        WindowCase{"last partial page", 75, 30, 30, "onn", 2, 60, 90, 75, 15, 75, false, true},
        WindowCase{"one page back from the third", 75, 30, 30, "onnp", 1, 30, 60, 60, 30, 60, true, true},
        WindowCase{"a sort returns to page 0", 75, 30, 30, "onns", 0, 0, 30, 30, 30, 30, true, false},
        // My Offers: ten to a page.
        WindowCase{"ten offers", 10, 10, 10, "o", 0, 0, 10, 10, 10, 10, false, false},
        WindowCase{"eleventh offer on page 2", 11, 10, 10, "on", 1, 10, 20, 11, 1, 11, false, true},
        // Previous on page 0 changes nothing: no window starting at -30.
        WindowCase{"previous on page 0", 31, 30, 30, "op", 0, 0, 30, 30, 30, 30, true, false},
        // A template with fewer per page than slots: the first window is
        // short, the later ones 30 wide, starting 10 apart.
        WindowCase{"10 per page: opened", 50, 10, 30, "o", 0, 0, 10, 10, 10, 10, true, false},
        WindowCase{"10 per page: page 2", 50, 10, 30, "on", 1, 10, 40, 40, 30, 40, true, true},
        WindowCase{"10 per page: page 3 reaches the end", 50, 10, 30, "onn", 2, 20, 50, 50, 30, 50, false, true},
        // More per page than slots: the window is cut to its 30 slots;
        // indexes 30 to 39 are on no page.
        WindowCase{"40 per page: opened", 100, 40, 30, "o", 0, 0, 40, 40, 30, 30, true, false},
        WindowCase{"40 per page: page 2 starts at 40", 100, 40, 30, "on", 1, 40, 70, 70, 30, 70, true, true},
        // The sort's clamp tests the lower bound first: 30 becomes 40.
        WindowCase{"40 per page: sorted", 100, 40, 30, "os", 0, 0, 30, 40, 30, 30, true, false},
        // 35 records, 40 per page: the list ends within the clamp, so no
        // next page, although records 30 to 34 were never shown.
        WindowCase{"40 per page, 35 records", 35, 40, 30, "os", 0, 0, 30, 35, 30, 30, false, false},
        // A page beyond the list (40 per page, 75 records) is empty, not a
        // read past the end.
        WindowCase{"40 per page: third page past the list", 75, 40, 30, "onn", 2, 80, 110, 75, 0, 80, false, true}));

TEST(PagingWindow, PreviousPageOnTheFirstPageIsRefused) {
    PagingWindow w(30, 30);
    w.Open();
    EXPECT_FALSE(w.PreviousPage(100));
    w.NextPage(100);
    EXPECT_TRUE(w.PreviousPage(100));
    EXPECT_FALSE(w.PreviousPage(100));
    EXPECT_EQ(w.page, 0);
}

TEST(PagingWindow, ClampTestsTheLowerBoundFirst) {
    const struct {
        int v, lower, upper, result;
    } cases[] = {
        {5, 10, 30, 10},
        {50, 10, 30, 30},
        {20, 10, 30, 20},
        {10, 10, 30, 10},
        {30, 10, 30, 30},
        // Bounds the wrong way round: below the lower bound wins.
        {5, 10, 3, 10},
        {7, 5, 3, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PagingWindow::Clamp(c.v, c.lower, c.upper), c.result)
            << "clamp(" << c.v << ", " << c.lower << ", " << c.upper << ")";
    }
}

}  // namespace
