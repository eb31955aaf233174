// The admin dashboard: the request, the zero-payout filter, paging and its
// locks, the rows' texts, colours and icons, and the notes shown instead of a
// list.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "admin/AdminDashboardCanvas.h"
#include "admin/AdminTransaction.h"
#include "admin/ProviderPlaceholder.h"
#include "platform/json/JsonRecord.h"
#include "platform/ui/Palette.h"
#include "support/AppFixture.h"

namespace {

using Transaction = AdminDashboardCanvasData::Transaction;
using Transactions = std::vector<Transaction>;

// Builds one transaction whose name, transaction id and offer id all derive from id, so no two
// rows of a test share them. The payout decides whether the page lists it, as zero is filtered
// out. The date is in Unix seconds; the default is 11/14/2023 10:13:20 PM UTC.
Transaction Make(int id, int payout, const std::string& provider = "AdGem", int date = 1'700'000'000) {
    Transaction t;
    t.id = id;
    t.name = "Offer " + std::to_string(id);
    t.provider = provider;
    t.transactionId = "t" + std::to_string(id);
    t.offerId = "o" + std::to_string(id);
    t.userId = {"Buffer", {1, 2, 3}};
    t.payout = payout;
    t.status = "1";
    t.date = date;
    return t;
}

// Ids 1..count, every one paying.
Transactions Paying(int count) {
    Transactions list;
    // Payouts run 10, 20, 30 and so on, never zero, so the filter drops nothing and count is also
    // the number of rows to be paged.
    for (int i = 1; i <= count; ++i) list.push_back(Make(i, 10 * i));
    return list;
}

std::string Answer(const Transactions& list) {
    return R"({"code":"transactionsListed","data":)" + json::WriteArray(list) + "}";
}

class AdminDashboardTest : public AppFixture {
protected:
    void SetUp() override {
        // Set before Launch, so the app starts with the code that the request test later looks for
        // in the query.
        fake.settings.admin.access_code = "admin-code-1";
        QuietHome();
        Launch(true);
    }
    // Opens the page and returns the index of its request.
    std::size_t Open() {
        controller->SwitchPage("adminDashboard");
        Step(2);
        if (ShownPage() != "adminDashboard") FailLookup("the dashboard is not shown: " + ShownPage());
        // Searches from the newest exchange back, so the page's own request is found even after
        // others sent since launch. The test-then-decrement form lets the unsigned index reach 0
        // without wrapping and skips the loop when there are no exchanges.
        for (std::size_t i = fake.http.exchanges.size(); i-- > 0;)
            if (fake.http.exchanges[i].request.url.find("intent=test") != std::string::npos) return i;
        FailLookup("the dashboard sent no request");
    }
    void OpenWith(const std::string& body) {
        // Open runs first, as the argument, so the request exists before it is answered. The steps
        // that follow let the page take in the response and fill its rows.
        fake.http.Respond(Open(), 200, body);
        Step(2);
    }
    // Counts slots on the page, not transactions: slots are reused, so with 31 paying entries
    // Row(0) holds id 1 on the first page and id 31 on the second.
    Node& Row(int k) const { return NodeAt(Page(), "objectTransactions", static_cast<std::size_t>(k)); }
    // The ids on the visible rows, in slot order.
    std::vector<int> ShownIds() const {
        std::vector<int> ids;
        // Hidden slots are skipped, because a short last page leaves the slots after its final row
        // without a transaction to show.
        for (Node* row : Page().FindAll("objectTransactions"))
            if (row->visible) ids.push_back(ComponentOf<AdminTransaction>(*row).transaction.value().id);
        return ids;
    }
    bool Visible(std::string_view name) const { return NodeAt(Page(), name).visible; }
    // Presses a paging button and then moves the clock past the two-second lock, with one step for
    // the page to notice. Without the wait, the next Turn would meet a button that is still
    // locked.
    void Turn(std::string_view button) {
        Press(Page(), button);
        fake.clock.Advance(2.0);
        Step(1);
    }
    // Finds a download by its exact address and returns its index for Complete or Fail. An empty
    // result means the picture was not requested.
    std::optional<std::size_t> PictureDownload(const std::string& file) const {
        for (std::size_t i = 0; i < fake.pictures.downloads.size(); ++i)
            if (fake.pictures.downloads[i].url == fake.settings.backend.base_url + "/img/" + file + ".png") return i;
        return std::nullopt;
    }
};

// Both ends are included: Range(31, 60) gives 30 ids, a full page.
std::vector<int> Range(int first, int last) {
    std::vector<int> ids;
    for (int i = first; i <= last; ++i) ids.push_back(i);
    return ids;
}

TEST_F(AdminDashboardTest, SendsTheAccessCodeSignedAsAGet) {
    const std::size_t index = Open();
    const HttpRequest& request = fake.http.exchanges[index].request;
    EXPECT_EQ(request.method, HttpMethod::Get);
    const auto args = SentArguments(request);
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], "intent=test");
    EXPECT_EQ(args[1], "accessCode=admin-code-1");
    // A result of 0 from rfind with start 0 means the argument begins with "secret=". Only the
    // prefix is checked, not the signature's value.
    EXPECT_EQ(args[2].rfind("secret=", 0), 0u);
}

// --- the filter and paging ---

struct PagingCase {
    const char* what;
    Transactions list;
    // Must hold at least one page: the test reads front() and counts down from size() - 1, which
    // would wrap on an empty list.
    std::vector<std::vector<int>> pages;  // the ids each page shows, followed with the next-page button
};

// GoogleTest picks this up by argument type and names the case in its output instead of dumping
// the struct's bytes.
void PrintTo(const PagingCase& c, std::ostream* os) {
    *os << c.what;
}

// Puts a zero payout after each paying entry: 31 gives 62 transactions. Every third payout is
// negative, so id 3 gets -15 while id 1 gets 7. The zeros have ids from 1001 up, so one that
// slipped through would show in the compared ids.
Transactions WithZeros(int paying) {
    Transactions list;
    for (int i = 1; i <= paying; ++i) {
        list.push_back(Make(i, i % 3 == 0 ? -5 * i : 7 * i));
        list.push_back(Make(1000 + i, 0));
    }
    return list;
}

class AdminDashboardPaging : public AdminDashboardTest, public testing::WithParamInterface<PagingCase> {};

// Walks forward through every page, then back to the first. The previous button must be hidden on
// the first page and the next button on the last, so a single page shows neither.
TEST_P(AdminDashboardPaging, ThirtyRowsAPageWithoutZeroPayouts) {
    const PagingCase& c = GetParam();
    OpenWith(Answer(c.list));
    EXPECT_FALSE(Visible("buttonPreviousPage"));
    for (std::size_t page = 0; page < c.pages.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        EXPECT_EQ(ShownIds(), c.pages[page]);
        const bool last = page + 1 == c.pages.size();
        EXPECT_EQ(Visible("buttonNextPage"), !last);
        EXPECT_EQ(Visible("buttonPreviousPage"), page > 0);
        if (!last) Turn("buttonNextPage");
    }
    // Runs once per page turned on the way forward, so it ends on the first page; with one page it
    // does not run at all.
    for (std::size_t page = c.pages.size() - 1; page > 0; --page) Turn("buttonPreviousPage");
    EXPECT_EQ(ShownIds(), c.pages.front());
    EXPECT_FALSE(Visible("buttonPreviousPage"));
    EXPECT_FALSE(Visible("panelNotice"));
}

// Thirty and thirty-one sit on either side of the page limit. Sixty-one adds a middle page, where
// both buttons must be visible.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdminDashboardPaging,
    testing::Values(PagingCase{"one", Paying(1), {{1}}}, PagingCase{"thirty", Paying(30), {Range(1, 30)}},
                    PagingCase{"thirty-one", Paying(31), {Range(1, 30), {31}}},
                    PagingCase{"sixty-one", Paying(61), {Range(1, 30), Range(31, 60), {61}}},
                    // 31 paying among 62: zeros are dropped before paging, negatives stay in order.
                    PagingCase{"thirty-one among zeros", WithZeros(31), {Range(1, 30), {31}}}));

TEST_F(AdminDashboardTest, APageChangeLocksBothButtonsUntilTwoSecondsPass) {
    // Sixty-one entries make three pages, so after one press the page is in the middle and neither
    // button is hidden for lack of a neighbour.
    OpenWith(Answer(Paying(61)));
    Press(Page(), "buttonNextPage");
    for (const char* button : {"buttonNextPage", "buttonPreviousPage"}) {
        EXPECT_FALSE(WidgetAt<Button>(Page(), button).usable) << button;
        EXPECT_EQ(TextAt(Page(), button), "Loading, please wait...") << button;
    }
    Step(60);  // a second: not yet
    EXPECT_FALSE(WidgetAt<Button>(Page(), "buttonNextPage").usable);
    // Makes 121 steps since the press, just over two seconds at 60 steps a second. Stepping,
    // unlike Turn's clock jump, lets the test look while the lock still holds.
    Step(61);
    EXPECT_TRUE(WidgetAt<Button>(Page(), "buttonNextPage").usable);
    EXPECT_TRUE(WidgetAt<Button>(Page(), "buttonPreviousPage").usable);
    EXPECT_EQ(TextAt(Page(), "buttonNextPage"), "Next Page");
    EXPECT_EQ(TextAt(Page(), "buttonPreviousPage"), "Previous Page");
}

// --- rows ---

// Sets the process's zone for one scope: the dates must not follow it.
class ForeignZone {
public:
    explicit ForeignZone(const char* zone) {
        // Copied into a string at once, since the pointer from getenv may no longer be valid after
        // setenv.
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        setenv("TZ", zone, 1);
        // Makes the C library reread TZ; changing the variable alone need not affect local time
        // conversions.
        tzset();
    }
    // Restores the earlier state exactly: a TZ that was unset is removed again rather than left
    // empty, so later tests in the process see their usual zone.
    ~ForeignZone() {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

struct RowCase {
    Transaction transaction;
    const char* payout;
    const char* date;  // en_US, UTC
    Color color;
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << "payout " << c.transaction.payout << " at " << c.transaction.date;
}

class AdminDashboardRows : public AdminDashboardTest, public testing::WithParamInterface<RowCase> {};

TEST_P(AdminDashboardRows, ShowPayoutAndUtcDate) {
    const RowCase& c = GetParam();
    // Tokyo is nine hours ahead of UTC, so a local-time conversion would be caught in every case:
    // time 0 would read 9:00:00 AM, and the last second of 2025 would fall in 2026.
    ForeignZone zone("Asia/Tokyo");
    OpenWith(Answer({c.transaction}));
    EXPECT_EQ(TextAt(Row(0), "textPayout"), c.payout);
    EXPECT_EQ(TextAt(Row(0), "textDate"), c.date);
    EXPECT_EQ(WidgetAt<Label>(Row(0), "textPayout").color, c.color);
}

// The cases cover midnight, which must read 12 and not 0, a negative payout with its own colour,
// and the final second of a year. A payout of 1 still reads "Coins".
INSTANTIATE_TEST_SUITE_P(Cases, AdminDashboardRows,
                         testing::Values(RowCase{Make(1, 250, "AdGem", 0), "Payout: 250 Coins", "1/1/1970 12:00:00 AM",
                                                 AdminTransaction::kPayoutColor},
                                         RowCase{Make(2, -40, "AdGem", 1'700'000'000), "Payout: -40 Coins",
                                                 "11/14/2023 10:13:20 PM", AdminTransaction::kDeductionColor},
                                         RowCase{Make(3, 1, "AdGem", 1'767'225'599), "Payout: 1 Coins",
                                                 "12/31/2025 11:59:59 PM", AdminTransaction::kPayoutColor}));

// Slot 0 shows id 1 with -12, then id 31 with 310. The colour has to be set for both signs, or the
// deduction colour would stay on the reused row.
TEST_F(AdminDashboardTest, ARowShowingAPayoutAfterADeductionGetsItsNormalColourBack) {
    Transactions list = Paying(31);
    list[0].payout = -12;
    OpenWith(Answer(list));
    EXPECT_EQ(WidgetAt<Label>(Row(0), "textPayout").color, AdminTransaction::kDeductionColor);
    Turn("buttonNextPage");
    ASSERT_EQ(ShownIds(), std::vector<int>{31});
    EXPECT_EQ(WidgetAt<Label>(Row(0), "textPayout").color, AdminTransaction::kPayoutColor);
}

struct ThemeCase {
    const char* name;
    const Palette* palette;
};

void PrintTo(const ThemeCase& t, std::ostream* os) {
    *os << t.name;
}

class AdminRowContrast : public testing::TestWithParam<ThemeCase> {};

// Compares the colours as the theme turns them out, text through Ink and the row's background
// through Fill, so a change to either palette or to a row constant can fail it. 4.5 is the WCAG AA
// minimum for normal-sized text.
TEST_P(AdminRowContrast, EveryRowTextPassesAAOnTheRow) {
    const Palette& p = *GetParam().palette;
    const Color row = p.Fill(AdminTransaction::kRowFill);
    for (const Color c :
         {AdminTransaction::kPayoutColor, AdminTransaction::kDeductionColor, AdminTransaction::kDateColor})
        EXPECT_GE(ContrastRatio(p.Ink(c), row), 4.5f) << c.r << ", " << c.g << ", " << c.b;
}

INSTANTIATE_TEST_SUITE_P(Themes, AdminRowContrast,
                         testing::Values(ThemeCase{"light", &Palette::Light()}, ThemeCase{"dark", &Palette::Dark()}));

// --- provider icons ---

TEST_F(AdminDashboardTest, RowsShowTheirProvidersPictureAndUnknownProvidersKeepTheIcon) {
    // Keeps the request unanswered while the pictures finish, covering the order in which pictures
    // arrive before the list.
    const std::size_t request = Open();
    const auto adgem = PictureDownload("provider-adgem");
    const auto pollfish = PictureDownload("provider-pollfish");
    ASSERT_TRUE(adgem && pollfish);
    auto adgemPicture = FakePictures::SolidImage(4, 4);
    fake.pictures.Complete(*adgem, adgemPicture);
    fake.pictures.Complete(*pollfish, Fail("404"));
    Step(1);
    fake.http.Respond(
        request, 200,
        Answer({Make(1, 5, "AdGem"), Make(2, 5, "Pollfish"), Make(3, 5, "ZELVORA"), Make(4, 5, "ironSource")}));
    Step(2);
    auto icon = [&](int k) { return WidgetAt<Picture>(Row(k), "iconProvider").image; };
    EXPECT_EQ(icon(0), adgemPicture);
    EXPECT_EQ(icon(1), ProviderPlaceholder()) << "a failed picture leaves the placeholder";
    EXPECT_EQ(icon(2), ProviderPlaceholder());
    EXPECT_EQ(icon(3), ProviderPlaceholder());
}

// The opposite order: the rows are already shown with placeholders, so a finished download has to
// update them. The second row's picture stays pending and its placeholder must remain.
TEST_F(AdminDashboardTest, APictureArrivingAfterTheListReachesTheShownRows) {
    OpenWith(Answer({Make(1, 5, "AyeTStudios"), Make(2, 5, "AdGateMedia")}));
    auto ayet = FakePictures::SolidImage(3, 3);
    fake.pictures.Complete(PictureDownload("provider-ayet").value(), ayet);
    Step(1);
    EXPECT_EQ(WidgetAt<Picture>(Row(0), "iconProvider").image, ayet);
    EXPECT_EQ(WidgetAt<Picture>(Row(1), "iconProvider").image, ProviderPlaceholder());
}

// Slot 0 shows id 1 with the OfferToro picture, then id 31 with an unknown provider. The slot is
// expected to keep the old picture, not return to the placeholder; only a slot that had no picture
// before shows the placeholder.
TEST_F(AdminDashboardTest, AnUnknownProviderKeepsWhatTheReusedRowShowed) {
    Transactions list = Paying(31);
    list[0].provider = "OfferToro";
    list[30].provider = "ZELVORA";
    const std::size_t request = Open();
    auto toro = FakePictures::SolidImage(5, 5);
    fake.pictures.Complete(PictureDownload("provider-offertoro").value(), toro);
    fake.http.Respond(request, 200, Answer(list));
    Step(2);
    Turn("buttonNextPage");
    EXPECT_EQ(WidgetAt<Picture>(Row(0), "iconProvider").image, toro);
}

// --- notes instead of a list ---

struct NoticeCase {
    const char* what;
    std::string body;
    const char* notice;
};

void PrintTo(const NoticeCase& c, std::ostream* os) {
    *os << c.what;
}

class AdminDashboardNotice : public AdminDashboardTest, public testing::WithParamInterface<NoticeCase> {};

// Every body arrives with status 200, so the choice of note rests on the content alone.
TEST_P(AdminDashboardNotice, ShowsANoteAndNoRows) {
    const NoticeCase& c = GetParam();
    OpenWith(c.body);
    EXPECT_TRUE(Visible("panelNotice"));
    EXPECT_EQ(TextAt(Page(), "textNotice"), c.notice);
    EXPECT_TRUE(ShownIds().empty());
    EXPECT_FALSE(Visible("buttonNextPage"));
}

// A body that yields no valid list, whether through missing, mistyped or unparsable data, gives
// the access note. A valid list with nothing to show gives the other, including one that is empty
// only after zero payouts are dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdminDashboardNotice,
    testing::Values(
        NoticeCase{"refused", R"({"code":"invalidAccessCode","data":""})", AdminDashboardCanvas::kAccessDenied},
        NoticeCase{"no data member", R"({"code":"transactionsListed"})", AdminDashboardCanvas::kAccessDenied},
        NoticeCase{"not JSON", "Internal Server Error", AdminDashboardCanvas::kAccessDenied},
        NoticeCase{"a malformed list", R"({"code":"x","data":[{"payout":"many"}]})",
                   AdminDashboardCanvas::kAccessDenied},
        NoticeCase{"an empty list", R"({"code":"transactionsListed","data":[]})",
                   AdminDashboardCanvas::kNoTransactions},
        NoticeCase{"only zero payouts", Answer({Make(1, 0), Make(2, 0)}), AdminDashboardCanvas::kNoTransactions}));

// The request stays unanswered for half a second of steps. Having no rows yet must not be taken
// for an empty list, which would bring up the note.
TEST_F(AdminDashboardTest, WaitingForTheAnswerShowsNeitherRowsNorANote) {
    Open();
    Step(30);
    EXPECT_FALSE(Visible("panelNotice"));
    EXPECT_TRUE(ShownIds().empty());
}

}  // namespace
