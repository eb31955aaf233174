/*
 * Follows the offer icons from the download request to the card, with a fake downloader that
 * finishes a picture only when the test completes it. Downloads are kept in the order of the
 * requests, so an index into that list stands for a card of the window that asked. A slot's icon
 * is null while it loads, the page's placeholder when there is no usable picture, and otherwise
 * the downloaded image.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "unit/offers/OfferwallFixture.h"

namespace offerwall_test {
namespace {

class OfferwallPicturesTest : public OfferwallFixture, public ::testing::WithParamInterface<Provider> {
protected:
    // Returns the widget's own pointer, so a comparison tests for the same image object and not
    // for equal pixels.
    const std::shared_ptr<const Image>& IconOfSlot(int k) const {
        return WidgetAt<Picture>(Slot(k), "imageIcon").image;
    }
    const std::shared_ptr<const Image>& Placeholder() const { return WidgetAt<Picture>(Page(), "spriteNoImage").image; }
    std::vector<std::string> DownloadedUrls() const {
        std::vector<std::string> urls;
        for (auto& d : fake.pictures.downloads) urls.push_back(d.url);
        return urls;
    }
};

TEST_P(OfferwallPicturesTest, TheWindowsIconsAreDownloadedAndShown) {
    OpenCached(GetParam(), 3);
    EXPECT_EQ(LogCount(GetParam().logTag + " Sent images download request"), 1);
    ASSERT_EQ(DownloadedUrls(), (std::vector<std::string>{IconOf(0), IconOf(1), IconOf(2)}));

    const auto picture = FakePictures::SolidImage(8, 8);
    fake.pictures.Complete(1, picture);
    Step();
    EXPECT_EQ(IconOfSlot(1), picture);
    EXPECT_EQ(Card(1).offer->sprite.Get(), picture) << "the record keeps the picture for the popup";
    EXPECT_EQ(IconOfSlot(0), nullptr) << "still loading";
}

TEST_P(OfferwallPicturesTest, AFailedPictureShowsThePlaceholderAndLogsNoAddress) {
    OpenCached(GetParam(), 2);
    ASSERT_EQ(fake.pictures.downloads.size(), 2u);
    fake.pictures.Complete(0, Fail("not a picture"));
    Step();
    // Without this check, a missing placeholder and an empty slot would both be null and the
    // comparison below would pass.
    ASSERT_NE(Placeholder(), nullptr);
    EXPECT_EQ(IconOfSlot(0), Placeholder());
    EXPECT_TRUE(fake.log.Contains("not a picture"));
    EXPECT_FALSE(fake.log.Contains("img.example")) << "the address never reaches the log";
}

TEST_P(OfferwallPicturesTest, APictureForAWindowThatMovedOnIsDropped) {
    OpenCached(GetParam(), 45);
    // Only the visible window is requested: 30 of the 45 offers now, and the other 15 after the
    // page change, which makes 45 in total.
    ASSERT_EQ(fake.pictures.downloads.size(), 30u);
    Press(Page(), "buttonNextPage");
    // By now slot 0 belongs to offer 30, so showing this late picture would put offer 0's icon on
    // the wrong card.
    fake.pictures.Complete(0, FakePictures::SolidImage());  // slot 0 of page one
    Step();
    EXPECT_EQ(IconOfSlot(0), nullptr);
    EXPECT_TRUE(fake.pictures.downloads[0].cancelled);
    ASSERT_EQ(fake.pictures.downloads.size(), 45u);
    EXPECT_EQ(fake.pictures.downloads[30].url, IconOf(30));
}

TEST_P(OfferwallPicturesTest, EmptyAndGifAddressesGetThePlaceholderWithoutARequest) {
    LaunchUser();
    GetParam().fill(*controller, 3);
    GetParam().setPicture(*controller, 0, "");
    // The query after ".gif" matters: a test of the address's last characters alone would not
    // recognise it.
    GetParam().setPicture(*controller, 1, "https://img.example/spin.gif?size=64&u=48213");
    Open(GetParam(), 0);
    EXPECT_EQ(DownloadedUrls(), std::vector<std::string>{IconOf(2)});
    ASSERT_NE(Placeholder(), nullptr);
    EXPECT_EQ(IconOfSlot(0), Placeholder());
    EXPECT_EQ(IconOfSlot(1), Placeholder());
    // Null and not the placeholder, because this one download was requested and is still open.
    EXPECT_EQ(IconOfSlot(2), nullptr);
}

TEST_P(OfferwallPicturesTest, WithDownloadsOffNothingIsAskedAndAPageChangeClearsTheIcons) {
    LaunchUser();
    // Set before the page opens, since opening it is what sends the first requests.
    controller->downloadOfferImages = false;
    OpenCached(GetParam(), 45);
    EXPECT_TRUE(fake.pictures.downloads.empty());
    EXPECT_EQ(LogCount("Sent images download request"), 0);
    Press(Page(), "buttonNextPage");
    EXPECT_TRUE(fake.pictures.downloads.empty());
    for (int k = 0; k < 15; ++k) EXPECT_EQ(IconOfSlot(k), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Adapters, OfferwallPicturesTest, ::testing::ValuesIn(Adapters()),
                         [](const auto& info) { return info.param.root; });

}  // namespace
}  // namespace offerwall_test
