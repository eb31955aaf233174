// The seed catalogue's pictures: listings, mystery boxes and giveaways come
// in all three formats the app decodes, and each is served in its own.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/pictures/PictureDecoder.h"
#include "server/store/StoreFixture.h"

namespace {

using storetest::StoreFixture;

class SeedPicturesTest : public StoreFixture {
protected:
    // Reads the icon links from the server's own answers for four listing types and for the
    // giveaways, so the test sees them as a client would. An answer that fails to parse is
    // recorded as a failure and adds no links.
    std::vector<std::string> Icons() {
        std::vector<std::string> icons;
        for (const char* type : {"withdraw", "giftcode", "mystery", "game"})
            for (const StoreClass::Listing& l : Listings(type).data) icons.push_back(l.icon);
        for (const StoreClass::Giveaway& g : Giveaways().data) icons.push_back(g.icon);
        return icons;
    }
};

// Every ending but .jpg and .webp counts as PNG; an unexpected one such as .gif is caught by the
// comparison of extensions that closes the test.
PictureDecoder::Format FormatOf(const std::string& path) {
    if (path.ends_with(".jpg")) return PictureDecoder::Format::Jpeg;
    if (path.ends_with(".webp")) return PictureDecoder::Format::Webp;
    return PictureDecoder::Format::Png;
}

TEST_F(SeedPicturesTest, EveryPictureDecodesInTheFormatItsNameSays) {
    const auto icons = Icons();
    ASSERT_FALSE(icons.empty());
    std::set<std::string> extensions;
    for (const std::string& link : icons) {
        SCOPED_TRACE(link);
        // The links name this server's picture route.
        const std::size_t path = link.find("/img/");
        ASSERT_NE(path, std::string::npos);
        const std::string icon = link.substr(path);
        extensions.insert(icon.substr(icon.rfind('.')));
        auto answer = Get(icon);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(PictureDecoder::Sniff(answer->body), FormatOf(icon));
        auto image = PictureDecoder::Decode(answer->body);
        EXPECT_TRUE(image) << image.error().message;
    }
    // Equality works both ways: a format that no picture uses fails, and so does an extra
    // extension.
    EXPECT_EQ(extensions, (std::set<std::string>{".jpg", ".png", ".webp"}));
}

}  // namespace
