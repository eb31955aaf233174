#include <gtest/gtest.h>

#include <ostream>

#include "offers/OfferCoins.h"
#include "offers/OfferwallOffer.h"
#include "unit/offers/OfferwallFixture.h"

namespace offerwall_test {
namespace {

struct CoinCase {
    std::string reward;
    std::int32_t coinBuyValue;
    std::optional<std::int32_t> coins;
};

void PrintTo(const CoinCase& c, std::ostream* os) {
    *os << c.reward << " x " << c.coinBuyValue;
}

const CoinCase kCoins[] = {
    {"0.53", 100, 52},  // the single-precision product is 52.999996
    {"0.45", 1000, 450},
    {"1.50", 800, 1200},
    {"2", 0, 0},
    {"-0.5", 3, -1},               // toward zero
    {"1e10", 1000, std::nullopt},  // beyond the 32-bit range: no amount rather than a wrong one
    {"abc", 100, std::nullopt},
    {"", 100, std::nullopt},
    {"1,50", 100, std::nullopt},
};

class OfferCoinsTest : public ::testing::TestWithParam<CoinCase> {};

TEST_P(OfferCoinsTest, RewardTimesCoinBuyValueInSinglePrecisionTruncated) {
    EXPECT_EQ(offercoins::CoinsOf(GetParam().reward, GetParam().coinBuyValue), GetParam().coins);
}

INSTANTIATE_TEST_SUITE_P(Rewards, OfferCoinsTest, ::testing::ValuesIn(kCoins));

class OfferwallOfferTest : public OfferwallFixture {
protected:
    // A cached AdGate Media list of one offer with this payout.
    void ShowOffer(const std::string& payout) {
        LaunchUser();
        auto offer = AdGateMediaOffer(0);
        offer.payout = payout;
        controller->adgatemediaOfferList = {offer};
        Open(Adapters().front(), 0);
    }
};

TEST_F(OfferwallOfferTest, ShowsTitleAndRewardInCoins) {
    ShowOffer("0.53");
    EXPECT_EQ(TextAt(Slot(0), "textAnchor"), "Offer 0");
    EXPECT_EQ(TextAt(Slot(0), "textReward"), "Reward: 52 Coins");
}

TEST_F(OfferwallOfferTest, ARewardThatIsNoNumberShowsNoCoinsAndSaysSo) {
    ShowOffer("soon");
    EXPECT_EQ(TextAt(Slot(0), "textReward"), "") << "no amount rather than a wrong one, as the popup shows it";
    EXPECT_TRUE(fake.log.Contains("is not a number"));
    EXPECT_EQ(TextAt(Slot(0), "textAnchor"), "Offer 0");
}

TEST_F(OfferwallOfferTest, PressingTheCardOpensTheDetailsPopupForItsRecord) {
    std::vector<OfferClass::Offer> opened;
    templates.popups.offerInfo = [&opened](const OfferClass::Offer& offer) {
        opened.push_back(offer);
        return std::make_unique<Node>("TestOfferInfoBanner");
    };
    ShowOffer("1.00");
    Press(Slot(0));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].id, "a0");
    EXPECT_EQ(opened[0].clickUrl, "https://adgate.example/click?u=48213");
    ASSERT_NE(FindPopup("TestOfferInfoBanner"), nullptr);

    // The popup's copy shares the picture the card receives later.
    const auto picture = FakePictures::SolidImage();
    fake.pictures.Complete(0, picture);
    Step();
    EXPECT_EQ(opened[0].sprite.Get(), picture);
}

TEST_F(OfferwallOfferTest, SetUnsetAndEnableTheIcon) {
    ShowOffer("1.00");
    OfferwallOffer& card = Card(0);
    const auto picture = FakePictures::SolidImage();
    card.SetImage(picture);
    EXPECT_EQ(WidgetAt<Picture>(Slot(0), "imageIcon").image, picture);
    EXPECT_EQ(card.offer->sprite.Get(), picture);
    card.UnsetImage();
    EXPECT_EQ(WidgetAt<Picture>(Slot(0), "imageIcon").image, nullptr);
    NodeAt(Slot(0), "imageIcon").visible = false;
    card.EnableImage();
    EXPECT_TRUE(NodeAt(Slot(0), "imageIcon").visible);
}

// The display record that the details popup and My Offers keep is a copy: it
// stays whole when the page's list is replaced by the next answer and the
// first list, with the store its texts were read into, is freed.
class OfferTakenOutOfItsList : public OfferwallFixture, public ::testing::WithParamInterface<Provider> {};

TEST_P(OfferTakenOutOfItsList, OutlivesTheListItCameFrom) {
    const Provider& p = GetParam();
    std::vector<OfferClass::Offer> opened;
    templates.popups.offerInfo = [&opened](const OfferClass::Offer& offer) {
        opened.push_back(offer);
        return std::make_unique<Node>("TestOfferInfoBanner");
    };
    OpenAndAnswer(p, p.answer(3));
    ASSERT_EQ(p.count(*controller), 3u);
    Press(Slot(1));
    ASSERT_EQ(opened.size(), 1u);
    const OfferClass::Offer shown = *Card(1).offer;
    controller->myOffers.insert(controller->myOffers.begin(), opened[0]);  // as a start of the offer does

    // The next answer replaces the list; nothing holds the first one.
    Open(p, p.cacheSeconds);
    Answer(fake.http.exchanges.size() - 1, p.answer(1));
    ASSERT_EQ(p.count(*controller), 1u);
    EXPECT_EQ(ShownTitles(), std::vector<std::string>{TitleOf(p, 0)});

    for (const OfferClass::Offer* kept : {&opened[0], &controller->myOffers.front()}) {
        EXPECT_EQ(kept->title, TitleOf(p, 1));
        EXPECT_EQ(kept->id, shown.id);
        EXPECT_EQ(kept->reward, shown.reward);
        EXPECT_EQ(kept->requirements, shown.requirements);
        EXPECT_EQ(kept->clickUrl, shown.clickUrl);
        EXPECT_EQ(kept->handlerUrl, shown.handlerUrl);
        EXPECT_EQ(kept->photoUrl, IconOf(1));
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, OfferTakenOutOfItsList, ::testing::ValuesIn(Adapters()),
                         [](const auto& info) { return info.param.root; });

}  // namespace
}  // namespace offerwall_test
