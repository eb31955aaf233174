// The public-IP lookup and the pictures.

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdlib>
#include <ostream>

#include "platform/pictures/PictureDecoder.h"
#include "server/support/ServerFixture.h"

namespace {

// Size and success only; the pixels themselves are not kept.
struct Decoded {
    int width = 0, height = 0;
    bool ok = false;
};

// Uses stb_image, a decoder separate from the app's PictureDecoder.
Decoded Decode(const std::string& bytes) {
    Decoded d;
    int channels = 0;
    // The 3 asks for RGB output whatever the file holds; channels receives the file's own number,
    // which the call reports but the test does not need. The result is null when the bytes are no
    // picture.
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                  static_cast<int>(bytes.size()), &d.width, &d.height, &channels, 3);
    d.ok = pixels != nullptr;
    // The success flag is set before the memory is released. Freeing a null pointer does nothing,
    // so a failed decode needs no branch of its own.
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
        // The test client connects over the loopback interface, so this is the address the server
        // sees.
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
    // The same name must give the same bytes on every request, and another name different ones.
    EXPECT_EQ(again->body, first->body);
    auto other = Get("/img/offer-word-bloom.png");
    ASSERT_TRUE(other);
    EXPECT_NE(other->body, first->body);

    auto banner = Get("/img/banner.png");
    ASSERT_TRUE(banner);
    ASSERT_EQ(banner->status, 200);
    Decoded house = Decode(banner->body);
    ASSERT_TRUE(house.ok);
    // The banner has a size of its own; the offer icon above is 96 by 96.
    EXPECT_EQ(house.width, 320);
    EXPECT_EQ(house.height, 50);
}

TEST_F(OfferRoutesTest, GifPicturesAreValidGifs) {
    auto gif = Get("/img/offer-freshly-meals.gif");
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->status, 200);
    EXPECT_EQ(gif->get_header_value("Content-Type"), "image/gif");
    // Checks the signature at the start of the file; decoding it below shows that the rest is a
    // readable picture too.
    EXPECT_TRUE(gif->body.starts_with("GIF89a"));
    Decoded decoded = Decode(gif->body);
    EXPECT_TRUE(decoded.ok);
    EXPECT_GT(decoded.width, 0);
}

TEST_F(OfferRoutesTest, OtherPicturePathsAreNotFound) {
    // One character over the limit. The 64-character name at the end of the test must still be
    // served, which fixes the edge from both sides.
    const std::string tooLong = "/img/" + std::string(65, 'a') + ".png";
    // Endings are matched exactly and in lower case, and a name may be neither empty nor hold a
    // dot or an encoded slash (%2F). Each of these must answer 404, not another error.
    for (const std::string& target :
         {std::string("/img/a.jpeg"), std::string("/img/a.bmp"), std::string("/img/a.JPG"), std::string("/img/a.webm"),
          std::string("/img/.png"), tooLong, std::string("/img/a.b.png"), std::string("/img/a%2Fb.png"),
          std::string("/img/banner.PNG"), std::string("/img/"), std::string("/img/..%2Fbackend.db")}) {
        auto answer = Get(target);
        ASSERT_TRUE(answer) << target;
        EXPECT_EQ(answer->status, 404) << target;
    }
    auto longest = Get("/img/" + std::string(64, 'a') + ".png");
    ASSERT_TRUE(longest);
    EXPECT_EQ(longest->status, 200);
}

// The ending asked for, with the header and the detected format that must go with it.
struct FormatCase {
    const char* extension;
    const char* contentType;
    PictureDecoder::Format format;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.extension;
}

class PictureFormatsTest : public ServerFixture, public ::testing::WithParamInterface<FormatCase> {
protected:
    // The app's own decoder, as a downloaded icon meets it.
    std::shared_ptr<const Image> Fetch(const std::string& name, const FormatCase& c) {
        auto answer = Get("/img/" + name + "." + c.extension);
        EXPECT_TRUE(answer);
        // The EXPECT above only notes the failure, so the method has to leave here before it uses
        // the missing reply.
        if (!answer) return nullptr;
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->get_header_value("Content-Type"), c.contentType);
        EXPECT_EQ(answer->get_header_value("Cache-Control"), "public, max-age=86400");
        // Looks at the bytes themselves: PNG data sent under a jpg name with a jpg header would
        // pass the checks above and fail here.
        EXPECT_EQ(PictureDecoder::Sniff(answer->body), c.format) << "the body is not a " << c.extension;
        auto image = PictureDecoder::Decode(answer->body);
        EXPECT_TRUE(image) << image.error().message;
        return image ? *image : nullptr;
    }
};

TEST_P(PictureFormatsTest, EachFormatDecodesToTheSamePicture) {
    const FormatCase& c = GetParam();
    // The lossless picture every format is measured against. For the png case itself the
    // difference is simply 0.
    const FormatCase png{"png", "image/png", PictureDecoder::Format::Png};
    for (const auto& [name, width, height] :
         {std::tuple{"offer-solitaire-sunrise", 96, 96}, {"zelvora-harvest-valley", 96, 96}, {"banner", 320, 50}}) {
        SCOPED_TRACE(name);
        auto image = Fetch(name, c);
        auto reference = Fetch(name, png);
        // Fetch gives null after any failure, and both pictures are dereferenced below.
        ASSERT_TRUE(image && reference);
        EXPECT_EQ(image->width, width);
        EXPECT_EQ(image->height, height);
        // Lossy encoders stay close to the PNG's colours, pixel for pixel on average.
        ASSERT_EQ(image->rgba.size(), reference->rgba.size());
        long total = 0;
        for (std::size_t i = 0; i < image->rgba.size(); ++i) total += std::abs(image->rgba[i] - reference->rgba[i]);
        // The mean absolute difference per stored value, divided as a double so that no fraction
        // is lost. Two values that are off by 8 and 0 average 4.0, which already fails.
        EXPECT_LT(total / static_cast<double>(image->rgba.size()), 4.0);
    }
    auto other = Fetch("offer-word-bloom", c);
    auto first = Fetch("offer-solitaire-sunrise", c);
    ASSERT_TRUE(other && first);
    // A server that drew one fixed icon for all names would pass the comparison with the PNG; this
    // check catches it.
    EXPECT_NE(other->rgba, first->rgba) << "another name, another picture";
}

// GIF has no row here; GifPicturesAreValidGifs checks it with the other decoder. The ending serves
// as the test's name, so it must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Formats, PictureFormatsTest,
                         ::testing::Values(FormatCase{"png", "image/png", PictureDecoder::Format::Png},
                                           FormatCase{"jpg", "image/jpeg", PictureDecoder::Format::Jpeg},
                                           FormatCase{"webp", "image/webp", PictureDecoder::Format::Webp}),
                         [](const auto& info) { return std::string(info.param.extension); });

}  // namespace
