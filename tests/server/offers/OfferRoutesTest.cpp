// The public-IP lookup and the pictures.

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include "server/support/ServerFixture.h"

namespace {

struct Decoded {
    int width = 0, height = 0;
    bool ok = false;
};

Decoded Decode(const std::string& bytes) {
    Decoded d;
    int channels = 0;
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                  static_cast<int>(bytes.size()), &d.width, &d.height, &channels, 3);
    d.ok = pixels != nullptr;
    stbi_image_free(pixels);
    return d;
}

class OfferRoutesTest : public ServerFixture {};

TEST_F(OfferRoutesTest, IpLookupAnswersTheCallersAddress) {
    // The app asks with a trailing "?".
    for (const char* target : {"/ip", "/ip?"}) {
        auto answer = Get(target);
        ASSERT_TRUE(answer) << target;
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->body, "127.0.0.1");
        EXPECT_EQ(answer->get_header_value("Content-Type"), "text/plain");
    }
}

TEST_F(OfferRoutesTest, PngPicturesAreMadeFromTheirName) {
    auto first = Get("/img/offer-solitaire-sunrise.png");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200);
    EXPECT_EQ(first->get_header_value("Content-Type"), "image/png");
    Decoded icon = Decode(first->body);
    ASSERT_TRUE(icon.ok);
    EXPECT_EQ(icon.width, 96);
    EXPECT_EQ(icon.height, 96);

    auto again = Get("/img/offer-solitaire-sunrise.png");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->body, first->body);
    auto other = Get("/img/offer-word-bloom.png");
    ASSERT_TRUE(other);
    EXPECT_NE(other->body, first->body);

    auto banner = Get("/img/banner.png");
    ASSERT_TRUE(banner);
    ASSERT_EQ(banner->status, 200);
    Decoded house = Decode(banner->body);
    ASSERT_TRUE(house.ok);
    EXPECT_EQ(house.width, 320);
    EXPECT_EQ(house.height, 50);
}

TEST_F(OfferRoutesTest, GifPicturesAreValidGifs) {
    auto gif = Get("/img/offer-freshly-meals.gif");
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->status, 200);
    EXPECT_EQ(gif->get_header_value("Content-Type"), "image/gif");
    EXPECT_TRUE(gif->body.starts_with("GIF89a"));
    Decoded decoded = Decode(gif->body);
    EXPECT_TRUE(decoded.ok);
    EXPECT_GT(decoded.width, 0);
}

TEST_F(OfferRoutesTest, OtherPicturePathsAreNotFound) {
    const std::string tooLong = "/img/" + std::string(65, 'a') + ".png";
    for (const std::string& target :
         {std::string("/img/a.jpg"), std::string("/img/.png"), tooLong, std::string("/img/a.b.png"),
          std::string("/img/a%2Fb.png"), std::string("/img/banner.PNG"), std::string("/img/"),
          std::string("/img/..%2Fbackend.db")}) {
        auto answer = Get(target);
        ASSERT_TRUE(answer) << target;
        EXPECT_EQ(answer->status, 404) << target;
    }
    auto longest = Get("/img/" + std::string(64, 'a') + ".png");
    ASSERT_TRUE(longest);
    EXPECT_EQ(longest->status, 200);
}

}  // namespace
