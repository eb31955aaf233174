// The delivery-status list: each row's status word, bar, mark colour and
// delivery date; the 180 s cache and its reset; the empty and failed answers.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/PageFrame.h"
#include "net/StringValidator.h"
#include "platform/ui/Builder.h"
#include "platform/ui/Palette.h"
#include "store/DeliveryInfoBanner.h"
#include "store/DeliveryStatusPanel.h"
#include "unit/store/DeliveryFixture.h"

namespace {

using Delivery = StoreClass::Delivery;

// A page of its own around the panel, so the panel is tested without the
// store page: the form can be hidden and shown again as a tab would be.
std::unique_ptr<Node> PanelPage() {
    // The caller owns the returned tree. SetUp registers this function as the template of the
    // withdraw page.
    auto root = PageFrame::Make("DeliveryTestPage");
    // Form() finds the panel by this name to hide and show it.
    Node& form = PageFrame::Body(*root).AddChild(ui::Panel("formDeliveryStatus"));
    DeliveryStatusPanel::Build(form);
    return root;
}

std::string PurchasesAnswer(const std::vector<Delivery>& orders) {
    // Doubled braces are literal ones for fmt, and the single pair takes the array. Answer()
    // cannot build this body because its data is a string, not a list.
    return fmt::format(R"({{"code":"successGetPurchases","data":{}}})", json::WriteArray(orders));
}

// Only the parts a test varies are parameters, with status first; id, reference and order time are
// the same for each order.
Delivery Order(std::int32_t status, std::string deliveryDate = "", std::string name = "Amazon 10 USD") {
    return {17, "ord-17", std::move(name), 1'699'000'000, status, std::move(deliveryDate)};
}

class DeliveryStatusPanelTest : public DeliveryFixture {
protected:
    void SetUp() override {
        // The replacement must be in place before the page is opened. The controller still opens
        // it under the usual page id, so the panel starts as it would in the app.
        templates.pages[PageId::withdraw] = &PanelPage;
        LaunchAsSample();
        // Opening steps two frames, by which time the panel is visible and has sent its first
        // request. Each test therefore begins with one request waiting.
        Open("withdraw");
    }
    std::vector<std::size_t> Requests() const { return Exchanges("GetPurchases"); }
    Node& Form() const { return NodeAt(Page(), "formDeliveryStatus"); }
    // All slots share one name, so a row is found by its position among them.
    Node& Row(std::size_t k) const { return NodeAt(Page(), "objectDeliveries", k); }
    // Hiding and showing each get their own frame; changed back within one frame, the panel would
    // not see that it had been hidden.
    void Reshow() {
        Form().visible = false;
        Step();
        Form().visible = true;
        Step();
    }
    // For the first answer only, as it insists on a single request so far. Tests that need another
    // list afterwards write it to the controller and show the form again.
    void Show(const std::vector<Delivery>& orders) {
        ASSERT_EQ(Requests().size(), 1u);
        AnswerRaw(Requests().back(), PurchasesAnswer(orders));
    }
};

struct RowCase {
    const char* what;
    Delivery order;
    const char* status;
    float completion;  // the filled part's horizontal scale
    Color mark;
    const char* deliveryDate;
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.what;
}

// The bar fills by thirds: status 0 gives 0.33, 1 gives 0.66 and 2 gives 1. An empty date reads
// "Not reviewed yet", and a completed order shows the sent notice in place of its date even when
// it has one.
const RowCase kRowCases[] = {
    {"under review, not yet dated", Order(0), "Status: Under review", 0.33f,
     DeliveryInfoBanner::kColorStatusUnderReview, "Delivery date: Not reviewed yet"},
    {"under review, dated", Order(0, "Within 3 days"), "Status: Under review", 0.33f,
     DeliveryInfoBanner::kColorStatusUnderReview, "Delivery date: Within 3 days"},
    {"approved", Order(1, "2023-11-20"), "Status: Approved", 0.66f, DeliveryInfoBanner::kColorStatusApproved,
     "Delivery date: 2023-11-20"},
    {"completed and sent", Order(2, "2023-11-20"), "Status: Completed & Sent", 1.0f,
     DeliveryInfoBanner::kColorCompleted, "The item/purchase was sent."},
    // An unknown status keeps the template's empty bar.
    {"unknown status", Order(7), "Status: Contact us for information", 0.0f,
     DeliveryInfoBanner::kColorStatusUnderReview, "Delivery date: Not reviewed yet"},
};

class DeliveryRowTest : public DeliveryStatusPanelTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(DeliveryRowTest, ShowsStatusBarMarkAndDate) {
    const RowCase& c = GetParam();
    Show({c.order});
    Node& row = Row(0);
    EXPECT_TRUE(row.visible);
    EXPECT_EQ(TextAt(row, "textTitle"), c.order.name);
    EXPECT_EQ(TextAt(row, "textOrderedDate"), StringValidator::For(fake.platform).UnixToDate(c.order.date));
    EXPECT_EQ(TextAt(row, "textStatus"), c.status);
    EXPECT_EQ(TextAt(row, "textDeliveryDate"), c.deliveryDate);
    EXPECT_EQ(NodeAt(row, "panelBarCompletion").scale, (Node::Scale{c.completion, 1}));
    // The background must stay at full width, or the filled part would have nothing to be measured
    // against.
    EXPECT_EQ(NodeAt(row, "panelBarBackground").scale, (Node::Scale{1, 1}));
    EXPECT_EQ(WidgetAt<Picture>(row, "imageStatus").tint, c.mark);
}

INSTANTIATE_TEST_SUITE_P(Statuses, DeliveryRowTest, ::testing::ValuesIn(kRowCases));

TEST_F(DeliveryStatusPanelTest, AsksWithTheTokenAndSignature) {
    ASSERT_EQ(Requests().size(), 1u);
    const auto args = SentArguments(fake.http.exchanges[Requests()[0]].request);
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], "intent=GetPurchases");
    EXPECT_EQ(args[1], "token=sample-session-token");
    // Just the intent and the token are signed, in the order they are sent.
    EXPECT_EQ(args[2], "secret=" + StringValidator::For(fake.platform).CalculateSecret({args[0], args[1]}));
    // No answer has come yet, so the cache time is taken when the request is sent.
    EXPECT_EQ(controller->updatedDeliveryTime, controller->GetUnix());
}

TEST_F(DeliveryStatusPanelTest, ARowRedefinedWithAnUnknownStatusKeepsItsBar) {
    Show({Order(1)});
    controller->deliveries = {Order(7)};
    // Stamping the current time makes the planted list count as fresh, so showing the form again
    // redraws from it instead of asking the server.
    controller->updatedDeliveryTime = controller->GetUnix();
    Reshow();
    EXPECT_EQ(TextAt(Row(0), "textStatus"), "Status: Contact us for information");
    // An unknown status leaves the bar alone, so the row keeps the 0.66 that status 1 gave it,
    // where a fresh row would show 0.
    EXPECT_EQ(NodeAt(Row(0), "panelBarCompletion").scale.x, 0.66f);
}

TEST_F(DeliveryStatusPanelTest, OrdersFillSlotsInOrderAndTheRestAreHidden) {
    Show({Order(0, "", "First"), Order(2, "", "Second")});
    EXPECT_EQ(TextAt(Row(0), "textTitle"), "First");
    EXPECT_EQ(TextAt(Row(1), "textTitle"), "Second");
    // Two orders take slots 0 and 1, and each slot from 2 on must be hidden.
    for (std::size_t k = 2; k < DeliveryStatusPanel::kSlots; ++k) EXPECT_FALSE(Row(k).visible) << k;
    EXPECT_FALSE(PageNode("panelNoDeliveries").visible);
}

TEST_F(DeliveryStatusPanelTest, MoreOrdersThanSlotsShowTheFirstOnes) {
    std::vector<Delivery> orders;
    for (int k = 0; k < DeliveryStatusPanel::kSlots + 3; ++k)
        orders.push_back(Order(0, "", fmt::format("Order {}", k)));
    Show(orders);
    // The number of slots is fixed: a longer list adds no rows.
    EXPECT_EQ(Page().FindAll("objectDeliveries").size(), std::size_t{DeliveryStatusPanel::kSlots});
    const std::size_t last = DeliveryStatusPanel::kSlots - 1;
    EXPECT_TRUE(Row(last).visible);
    EXPECT_EQ(TextAt(Row(last), "textTitle"), fmt::format("Order {}", last));
    // The controller keeps the whole list, including the three orders that have no slot.
    EXPECT_EQ(controller->deliveries.size(), orders.size());
}

TEST_F(DeliveryStatusPanelTest, NoOrdersHidesEverySlotAndShowsTheNote) {
    Show({});
    for (std::size_t k = 0; k < DeliveryStatusPanel::kSlots; ++k) EXPECT_FALSE(Row(k).visible) << k;
    // The note belongs to an answered, empty list; it stays hidden when there are orders and also
    // when no answer came.
    EXPECT_TRUE(PageNode("panelNoDeliveries").visible);
}

TEST_F(DeliveryStatusPanelTest, AShorterListHidesRowsShownBefore) {
    Show({Order(0), Order(1)});
    controller->deliveries = {Order(2)};
    controller->updatedDeliveryTime = controller->GetUnix();
    Reshow();
    EXPECT_TRUE(Row(0).visible);
    // Row 1 was visible a moment ago and must be hidden again, not left showing the old order.
    EXPECT_FALSE(Row(1).visible);
}

TEST_F(DeliveryStatusPanelTest, TheCacheHoldsFor179SecondsAndExpiresAt180) {
    Show({Order(0)});
    // The recorded time of the first request, from which the interval is counted.
    const std::int32_t asked = controller->updatedDeliveryTime;

    // The clock is set rather than stepped, so the form stays hidden through
    // the whole interval and is shown once at its end.
    Form().visible = false;
    Step();
    // The recorded time is in whole seconds, so the half seconds keep both readings off the limit
    // itself: 179.5 is still within 180, and 180.5 is past it.
    fake.clock.Set(asked + 179.5);
    Form().visible = true;
    Step();
    EXPECT_EQ(Requests().size(), 1u);
    EXPECT_EQ(TextAt(Row(0), "textStatus"), "Status: Under review");

    Form().visible = false;
    Step();
    fake.clock.Set(asked + 180.5);
    Form().visible = true;
    Step();
    EXPECT_EQ(Requests().size(), 2u);
}

TEST_F(DeliveryStatusPanelTest, ShowingAgainWhileTheAnswerIsAwaitedSendsNothingMore) {
    // The first request stays unanswered throughout, so it is the pending request, not a received
    // list, that must hold back the next one.
    Reshow();
    Reshow();
    EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(DeliveryStatusPanelTest, AnOrderResetsTheCacheTimeSoTheNextShowingAsksAgain) {
    Show({Order(0)});
    // First shows that the cache is still in force, so the second request below can be put down to
    // the reset alone.
    Reshow();
    EXPECT_EQ(Requests().size(), 1u);
    controller->updatedDeliveryTime = 0;  // what a purchase or a withdrawal does
    Reshow();
    EXPECT_EQ(Requests().size(), 2u);
}

TEST_F(DeliveryStatusPanelTest, AnotherStatusWordShowsTheRawTextAndKeepsTheList) {
    Show({Order(1)});
    controller->updatedDeliveryTime = 0;
    Reshow();
    ASSERT_EQ(Requests().size(), 2u);
    // A proper record with the wrong word. Its empty list must not be taken over, or the approved
    // order would vanish from the rows.
    const std::string body = R"({"code":"invalidToken","data":[]})";
    AnswerRaw(Requests().back(), body);
    Node& message = PopupNamed("GeneralMessageBanner");
    EXPECT_EQ(TextAt(message, "textTitle"), "Oops!");
    // The message ends with the whole body as received, not just the word.
    EXPECT_EQ(TextAt(message, "textMessage"), "Unknown error has occurred. " + body);
    ASSERT_EQ(controller->deliveries.size(), 1u);
    EXPECT_EQ(TextAt(Row(0), "textStatus"), "Status: Approved");
}

TEST_F(DeliveryStatusPanelTest, ABodyThatIsNotARecordShowsTheRawText) {
    // This answers the request sent in SetUp, so no list has been stored before.
    AnswerRaw(Requests().back(), "<html>502</html>");
    EXPECT_EQ(TextAt(PopupNamed("GeneralMessageBanner"), "textMessage"),
              "Unknown error has occurred. <html>502</html>");
    EXPECT_TRUE(controller->deliveries.empty());
}

TEST_F(DeliveryStatusPanelTest, NoAnswerLeavesTheRowsAsTheTemplateHasThem) {
    fake.http.FailNetwork(Requests().back(), "connection refused");
    Step(2);
    // A failed connection is silent, unlike a body that cannot be read, which opens a message.
    EXPECT_TRUE(Popups().empty());
    EXPECT_FALSE(Row(0).visible);
    // Without an answer it is not known whether there are orders, so neither rows nor note may
    // appear.
    EXPECT_FALSE(PageNode("panelNoDeliveries").visible);
}

TEST(DeliveryInfoBannerColours, StatusMarksStandOutOnTheCardInBothThemes) {
    for (const Color mark : {DeliveryInfoBanner::kColorStatusUnderReview, DeliveryInfoBanner::kColorStatusApproved,
                             DeliveryInfoBanner::kColorCompleted})
        for (const bool dark : {false, true}) {
            const Palette& p = Palette::ForTheme(dark);
            // Measured on the colours as the palette gives them for each theme, not on the raw
            // constants, so a mark that is clear on a light card but lost on a dark one fails.
            EXPECT_GE(ContrastRatio(p.Ink(mark), p.Fill(Colors::Surface)), 3.0f) << (dark ? "dark" : "light");
        }
}

}  // namespace
