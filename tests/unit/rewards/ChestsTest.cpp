// The chests tab and the chest page: quantity texts and colours, the action
// texts, the prize list from the backend or from the run's cache, unlocking.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/ui/Palette.h"
#include "rewards/ChestInfoCanvas.h"
#include "rewards/ChestWinBanner.h"
#include "rewards/ChestsCanvas.h"
#include "support/FakeAds.h"
#include "unit/rewards/CoinsFixture.h"

namespace {

using Datum = ChestInfoCanvasData::Datum;

// One count and what two screens make of it: the text and colour on the chests tab, and the button
// on the chest page. The colour has a flag of its own because it does not always agree with the
// button.
struct CountCase {
    const char* type;
    const char* label;  // on the chests tab
    // A pointer to member, so one test body can set the count of whichever kind the row names.
    std::int32_t Controller::*count;
    std::int32_t amount;
    const char* tabText;
    bool owned;  // the tab's accent colour, else grey
    const char* action;
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.type << " x " << c.amount;
}

// The singular is used for exactly 1. The row with -1 pins where the two screens differ: the tab
// counts anything but 0 as owned and writes "-1 Wood Chests" in the accent colour, while the chest
// page needs more than 0 and still offers to get one. Iron is the kind that takes "an".
constexpr CountCase kCountCases[] = {
    {"WoodChest", "textWoodChests", &Controller::woodChests, 0, "You don't have any Wood Chests", false,
     "Get a Wood Chest"},
    {"WoodChest", "textWoodChests", &Controller::woodChests, 1, "You have 1 Wood Chest", true, "Unlock Wood Chest (1)"},
    {"WoodChest", "textWoodChests", &Controller::woodChests, 2, "You have 2 Wood Chests", true,
     "Unlock Wood Chest (2)"},
    {"WoodChest", "textWoodChests", &Controller::woodChests, -1, "You have -1 Wood Chests", true, "Get a Wood Chest"},
    {"IronChest", "textIronChests", &Controller::ironChests, 0, "You don't have any Iron Chests", false,
     "Get an Iron Chest"},
    {"IronChest", "textIronChests", &Controller::ironChests, 3, "You have 3 Iron Chests", true,
     "Unlock Iron Chest (3)"},
    {"BronzeChest", "textBronzeChests", &Controller::bronzeChests, 0, "You don't have any Bronze Chests", false,
     "Get a Bronze Chest"},
    {"SilverChest", "textSilverChest", &Controller::silverChests, 1, "You have 1 Silver Chest", true,
     "Unlock Silver Chest (1)"},
    {"GoldChest", "textGoldChests", &Controller::goldChests, 0, "You don't have any Gold Chests", false,
     "Get a Gold Chest"},
    {"GoldChest", "textGoldChests", &Controller::goldChests, 12, "You have 12 Gold Chests", true,
     "Unlock Gold Chest (12)"},
};

// Ids run upwards from firstId and the last field counts from 0, so Prizes(3, 7) gives ids 7, 8
// and 9 with 0, 1 and 2. Title and picture address both carry the id, which lets a test tell from
// either one which prize it sees.
std::vector<Datum> Prizes(int n, int firstId = 1) {
    std::vector<Datum> prizes;
    for (int k = 0; k < n; ++k)
        prizes.push_back({firstId + k, fmt::format("Prize {}", firstId + k),
                          fmt::format("http://127.0.0.1:8340/img/prize-{}.png", firstId + k), "", k});
    return prizes;
}

// The doubled braces are fmt's escape for literal ones. The prize array is inserted as raw JSON,
// not as a quoted string.
std::string ItemsAnswer(const std::vector<Datum>& prizes) {
    return fmt::format(R"({{"code":"successChestItems","data":{}}})", json::WriteArray(prizes));
}

class ChestsTest : public CoinsFixture {
protected:
    // Starts away from the coins page, so a test can set counts and caches before the page that
    // reads them is opened.
    void SetUp() override { LaunchOn("home"); }
    // The chests tab of a fresh coins page.
    void OpenChestsTab() {
        Open("coins");
        // Button 1 is the chests tab. Opening the page anew and then pressing it makes the tab
        // read the current counts.
        Press(PageNode("menuButtons", 1));
        Step();
    }
    // The chest page of a kind.
    void OpenChestPage(const std::string& type) {
        // The page takes its kind from this field, so it has to be set before the page opens.
        controller->cChestType = type;
        Open("chestInfo");
    }
    ChestInfoCanvas& ChestPage() const { return ComponentOf<ChestInfoCanvas>(Page()); }
    // Hidden rows are skipped, because the page keeps row nodes it does not use at the moment. An
    // empty result therefore means no row is shown, not that no row exists.
    std::vector<std::string> ShownRowTitles() const {
        std::vector<std::string> titles;
        for (Node* row : Page().FindAll("items"))
            if (row->visible) titles.push_back(TextAt(*row, "textTitle"));
        return titles;
    }
};

class ChestCounts : public ChestsTest, public testing::WithParamInterface<CountCase> {};

TEST_P(ChestCounts, TheTabAndTheChestPageReadTheCount) {
    const CountCase& c = GetParam();
    // Set before either screen opens; a tab that is already showing would not pick the change up.
    controller->*(c.count) = c.amount;
    OpenChestsTab();
    Label& label = WidgetAt<Label>(Page(), c.label);
    EXPECT_EQ(label.text, c.tabText);
    const Color expected = c.owned ? Color{1, 0, 0.46f, 1} : Color{0.39f, 0.39f, 0.39f, 1};
    EXPECT_EQ(label.color, expected);

    OpenChestPage(c.type);
    EXPECT_EQ(TextAt(Page(), "textButtonAction"), c.action);
    EXPECT_EQ(ChestPage().hasChest, c.amount > 0);
    // The button stays usable without a chest too, since it then leads to the coins page.
    EXPECT_TRUE(WidgetAt<Button>(Page(), "buttonAction").usable);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChestCounts, testing::ValuesIn(kCountCases));

// The quantity texts are written when the tab is shown, not on every frame. A count that changes
// meanwhile stays unseen through five frames, and appears after switching to another tab and back.
TEST_F(ChestsTest, TheTabFollowsTheCountsEachTimeItIsShownAgain) {
    OpenChestsTab();
    EXPECT_EQ(TextAt(Page(), "textBronzeChests"), "You don't have any Bronze Chests");
    controller->bronzeChests = 4;
    Step(5);
    EXPECT_EQ(TextAt(Page(), "textBronzeChests"), "You don't have any Bronze Chests") << "only when shown again";
    Press(PageNode("menuButtons", 0));
    Step();
    Press(PageNode("menuButtons", 1));
    Step();
    EXPECT_EQ(TextAt(Page(), "textBronzeChests"), "You have 4 Bronze Chests");
}

TEST_F(ChestsTest, TheQuantityColoursStayReadableOnTheRowsInBothThemes) {
    // Bold texts of this size are large text: 3:1. The row's own colours pass through both palettes.
    ASSERT_GE(ChestsCanvas::kQuantityFontSize, 18.66f * 0.999f);
    // Text colours go through Ink and the row's background through Fill, so each pair is compared
    // as the theme would draw it, not as the constants are written.
    for (const Palette* p : {&Palette::Light(), &Palette::Dark()}) {
        const Color row = p->Fill(ChestsCanvas::kRowColor);
        EXPECT_GE(ContrastRatio(p->Ink(ChestsCanvas::kOwnedColor), row), 3.0f);
        EXPECT_GE(ContrastRatio(p->Ink(ChestsCanvas::kNoneColor), row), 3.0f);
        // The row title is held to the stricter ratio for ordinary text.
        EXPECT_GE(ContrastRatio(p->Ink(ChestsCanvas::kRowTitleColor), row), 4.5f);
    }
}

struct RowCase {
    const char* button;
    const char* type;
    const char* title;
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.button;
}

class ChestRows : public ChestsTest, public testing::WithParamInterface<RowCase> {};

// The press alone has to pass the kind on: the test never sets cChestType itself, and the page
// that opens must carry the matching title, description and icon.
TEST_P(ChestRows, EachRowOpensItsKindsChestPage) {
    OpenChestsTab();
    Press(Page(), GetParam().button);
    Step(2);
    EXPECT_EQ(controller->cChestType, GetParam().type);
    EXPECT_EQ(ShownPage(), "chestInfo");
    EXPECT_EQ(TextAt(Page(), "textPageTitle"), GetParam().title);
    EXPECT_EQ(TextAt(Page(), "textChestTitle"), GetParam().title);
    EXPECT_FALSE(TextAt(Page(), "textChestDescription").empty());
    EXPECT_NE(WidgetAt<Picture>(Page(), "imageChestIcon").image, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChestRows,
                         testing::Values(RowCase{"buttonViewChestWood", "WoodChest", "Wood Chest"},
                                         RowCase{"buttonViewChestIron", "IronChest", "Iron Chest"},
                                         RowCase{"buttonViewChestBronze", "BronzeChest", "Bronze Chest"},
                                         RowCase{"buttonViewChestSilver", "SilverChest", "Silver Chest"},
                                         RowCase{"buttonViewChestGold", "GoldChest", "Gold Chest"}));

TEST_F(ChestsTest, AnUncachedKindAsksForItsPrizesAndCachesThemForTheRun) {
    OpenChestPage("SilverChest");
    // Exchanges gives indices into the recorded requests, and these stay valid for answering a
    // request later.
    auto sent = Exchanges("GetChestInfo");
    ASSERT_EQ(sent.size(), 1u);
    const auto args = ArgumentsOf(sent[0]);
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[1], "type=SilverChest");
    EXPECT_TRUE(args[2].starts_with("secret="));
    EXPECT_EQ(ShownRowTitles(), std::vector<std::string>{}) << "rows stay empty while waiting";

    AnswerRaw(sent[0], ItemsAnswer(Prizes(3)));
    EXPECT_EQ(ShownRowTitles(), (std::vector<std::string>{"Prize 1", "Prize 2", "Prize 3"}));
    ASSERT_EQ(controller->silverChestData.size(), 3u);
    EXPECT_EQ(controller->silverChestData[1].imageUrl, "http://127.0.0.1:8340/img/prize-2.png");
    // The answer goes into the cache of its own kind, so the other kinds still have to ask.
    EXPECT_TRUE(controller->woodChestData.empty());

    // Each row fills its own picture when its download ends, in any order.
    ASSERT_EQ(fake.pictures.downloads.size(), 3u);
    EXPECT_EQ(fake.pictures.downloads[2].url, "http://127.0.0.1:8340/img/prize-3.png");
    const auto picture = FakePictures::SolidImage(4, 4);
    // The third picture finishes before the first, and the first one fails. Each result must land
    // in the row that asked for it, and a failure must leave its row without an image.
    fake.pictures.Complete(2, picture);
    fake.pictures.Complete(0, Fail("HTTP 404"));
    Step(2);
    EXPECT_EQ(WidgetAt<Picture>(PageNode("items", 2), "imageIcon").image, picture);
    EXPECT_EQ(WidgetAt<Picture>(PageNode("items", 0), "imageIcon").image, nullptr) << "the placeholder stays";

    // A second visit in the run sends nothing.
    Open("coins");
    // Leaving and coming back builds the list from silverChestData. Recorded requests add up over
    // the test, so a count still at 1 means the second visit sent none.
    OpenChestPage("SilverChest");
    EXPECT_EQ(Exchanges("GetChestInfo").size(), 1u);
    EXPECT_EQ(ShownRowTitles(), (std::vector<std::string>{"Prize 1", "Prize 2", "Prize 3"}));
}

TEST_F(ChestsTest, APrizeListLongerThanTheRowsShowsEveryPrize) {
    // Filling the cache first keeps the backend out of it. Three prizes more than kItemRows force
    // the page to go beyond its basic number of rows.
    controller->goldChestData = Prizes(ChestInfoCanvas::kItemRows + 3);
    OpenChestPage("GoldChest");
    EXPECT_TRUE(Exchanges("GetChestInfo").empty());
    const auto titles = ShownRowTitles();
    ASSERT_EQ(titles.size(), static_cast<std::size_t>(ChestInfoCanvas::kItemRows + 3));
    EXPECT_EQ(titles.back(), fmt::format("Prize {}", ChestInfoCanvas::kItemRows + 3));
    // A shorter list afterwards hides the rows it does not use.
    ChestPage().chestData = Prizes(2, 40);
    ChestPage().DisplayItems();
    EXPECT_EQ(ShownRowTitles(), (std::vector<std::string>{"Prize 40", "Prize 41"}));
}

TEST_F(ChestsTest, AnUnknownChestTypeLeavesThePageBlankAndSendsNothing) {
    // No count, cache or icon belongs to this type, so the page has nothing to fill in and no
    // valid kind to ask the backend about.
    OpenChestPage("DiamondChest");
    EXPECT_EQ(TextAt(Page(), "textPageTitle"), "");
    EXPECT_EQ(WidgetAt<Picture>(Page(), "imageChestIcon").image, nullptr);
    EXPECT_TRUE(Exchanges("GetChestInfo").empty());
    EXPECT_FALSE(ChestPage().hasChest);
}

TEST_F(ChestsTest, WithoutAChestTheButtonLeadsToTheCoinsPageAndSaysHowToWinOne) {
    // With the list cached, the page opens without a request of its own. The iron count is left at
    // its starting value, so the button takes the path for a missing chest.
    controller->ironChestData = Prizes(2);
    OpenChestPage("IronChest");
    Press(Page(), "buttonAction");
    Step(2);
    EXPECT_EQ(ShownPage(), "coins");
    Node& message = PopupNamed("GeneralMessageBanner");
    EXPECT_EQ(TextAt(message, "textTitle"), "Win Chests");
    EXPECT_EQ(TextAt(message, "textMessage"), "Complete Offers and win random chest drops with each completed Offer.");
    EXPECT_TRUE(Exchanges("OpenChest").empty());
}

// Starts on the wood chest page with 100 coins, one chest and the cached prizes 7, 8 and 9. The
// tests begin at the press of the button and differ in what the backend answers.
class UnlockTest : public ChestsTest {
protected:
    void SetUp() override {
        // The base launches the app, and the controller is needed for the lines after it. The page
        // comes last because it reads the chest count and the prize cache when it opens.
        ChestsTest::SetUp();
        controller->coins = 100;
        controller->woodChests = 1;
        controller->woodChestData = Prizes(3, 7);
        OpenChestPage("WoodChest");
    }
    // Returns the index of the one OpenChest request, for the test to answer. None, or a second
    // one, counts as a failed lookup, so a test cannot go on with the wrong exchange.
    std::size_t Unlock() {
        Press(Page(), "buttonAction");
        auto sent = Exchanges("OpenChest");
        if (sent.size() != 1) FailLookup("expected one OpenChest request, saw " + std::to_string(sent.size()));
        return sent.front();
    }
    // winId and winCoins sit beside data, which stays null here, unlike in the prize list's
    // answer.
    static std::string Opened(std::int32_t winId, std::int32_t winCoins) {
        return fmt::format(R"({{"code":"successChestOpen","data":null,"winId":{},"winCoins":{}}})", winId, winCoins);
    }
};

TEST_F(UnlockTest, UnlockingTheLastChestShowsThePrizeAndSavesTheLowerCount) {
    const std::size_t sent = Unlock();
    const auto args = ArgumentsOf(sent);
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(args[0], "intent=OpenChest");
    EXPECT_EQ(args[1], "token=" + controller->token);
    EXPECT_EQ(args[2], "userId=" + controller->userId);
    EXPECT_EQ(args[3], "type=WoodChest");
    // The button is off while the answer is pending, which keeps a second press from spending
    // another chest.
    EXPECT_FALSE(WidgetAt<Button>(Page(), "buttonAction").usable);

    // The page's own row for prize 8 uses the same picture address. Counting from here leaves out
    // whatever was asked for before the answer, so the match has to come after the win.
    const std::size_t downloadsBefore = fake.pictures.downloads.size();
    AnswerRaw(sent, Opened(8, 25));
    EXPECT_EQ(controller->coins, 125);
    EXPECT_EQ(controller->woodChests, 0);
    // Read back from the save, not from the controller, to prove that the lower count and the new
    // balance were both written without a further step.
    EXPECT_EQ(Saved().woodChests, 0) << "saved at once";
    EXPECT_EQ(Saved().coins, 125);
    Node& won = PopupNamed("ChestWinBanner");
    EXPECT_EQ(TextAt(won, "textTitle"), "Prize 8");
    EXPECT_EQ(TextAt(Page(), "textButtonAction"), "Get a Wood Chest");
    EXPECT_TRUE(WidgetAt<Button>(Page(), "buttonAction").usable);
    EXPECT_FALSE(ChestPage().hasChest);
    // The list is still complete after the win, and the next line shows that it was not fetched
    // again.
    EXPECT_EQ(ShownRowTitles(), (std::vector<std::string>{"Prize 7", "Prize 8", "Prize 9"}));
    EXPECT_TRUE(Exchanges("GetChestInfo").empty());

    // The popup's picture is the prize's.
    bool asked = false;
    for (std::size_t k = downloadsBefore; k < fake.pictures.downloads.size(); ++k)
        asked |= fake.pictures.downloads[k].url == "http://127.0.0.1:8340/img/prize-8.png";
    EXPECT_TRUE(asked);
}

TEST_F(UnlockTest, APrizeNotAmongTheListedOnesStillSaysWhatWasWon) {
    // Id 999 is not among 7 to 9, so there is no title or picture to show and the banner falls
    // back to the coin amount. The coins are still credited: 100 + 40 = 140.
    AnswerRaw(Unlock(), Opened(999, 40));
    Node& won = PopupNamed("ChestWinBanner");
    EXPECT_EQ(TextAt(won, "textTitle"), "You won 40 Coins!");
    EXPECT_EQ(WidgetAt<Picture>(won, "imageIcon").image, nullptr) << "the placeholder picture";
    EXPECT_EQ(controller->coins, 140);
}

// A code other than the success word changes neither the chest count nor the coins, and it does
// not turn the button on again.
TEST_F(UnlockTest, AnotherWordIsConsumedAndTheButtonKeepsWaiting) {
    const std::size_t sent = Unlock();
    AnswerRaw(sent, R"({"code":"noChestAvailable","data":null})");
    EXPECT_EQ(controller->woodChests, 1);
    EXPECT_EQ(controller->coins, 100);
    EXPECT_EQ(FindPopup("ChestWinBanner"), nullptr);
    EXPECT_FALSE(WidgetAt<Button>(Page(), "buttonAction").usable);
}

// Text that cannot be read as a record has the same effect as an unknown word: nothing is spent or
// shown, and the page goes on waiting.
TEST_F(UnlockTest, AnAnswerThatIsNoChestRecordIsDropped) {
    AnswerRaw(Unlock(), "not json at all");
    EXPECT_EQ(controller->woodChests, 1);
    EXPECT_EQ(FindPopup("ChestWinBanner"), nullptr);
    EXPECT_FALSE(WidgetAt<Button>(Page(), "buttonAction").usable);
}

TEST_F(UnlockTest, ThePrizeIdLookups) {
    ChestInfoCanvas& page = ChestPage();
    ASSERT_NE(page.GetItemFromId(9), nullptr);
    EXPECT_EQ(page.GetItemFromId(9)->title, "Prize 9");
    EXPECT_EQ(page.GetItemFromId(6), nullptr);
    EXPECT_EQ(page.GetIndexFromId(8), 1u);
    // An unknown id gives index 0, the same as the first prize, id 7. A caller that must tell the
    // two apart needs GetItemFromId, which returns null for it.
    EXPECT_EQ(page.GetIndexFromId(6), 0u);
}

}  // namespace
