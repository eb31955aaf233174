#include "platform/pictures/HttpPictures.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/CurlHttp.h"
#include "platform/log/Log.h"
#include "support/TestHttpServer.h"

// A private copy of the writer: the test only needs to make pictures.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

using Pixels = std::vector<std::uint8_t>;

std::string EncodePng(int w, int h, const Pixels& rgba) {
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

// Noise does not compress, so the pixel data spans many bytes after the header.
Pixels Noise(int w, int h) {
    Pixels rgba(static_cast<std::size_t>(w * h * 4));
    std::uint32_t x = 12345;
    for (auto& b : rgba) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    return rgba;
}

std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// A well-formed PNG whose header (CRC fixed up) claims another size than its pixels hold.
std::string PngClaiming(std::uint32_t w, std::uint32_t h) {
    std::string png = EncodePng(1, 1, {1, 2, 3, 255});
    // Signature (8), IHDR length (4), "IHDR" (4), then width and height.
    PutBigEndian(png, 16, w);
    PutBigEndian(png, 20, h);
    PutBigEndian(png, 29, Crc32(std::string_view(png).substr(12, 17)));
    return png;
}

// A 2x1 GIF by hand: a four-colour table, pixels 1 then 2, LZW with
// a minimum code size of 2 (clear 4, end 5, three-bit codes).
std::string TwoPixelGif() {
    const std::array<std::uint8_t, 41> bytes = {
        'G',  'I',  'F',  '8',  '9',  'a',  0x02, 0x00, 0x01, 0x00, 0x81, 0x00, 0x00,  // screen 2x1, 4 colours
        0x00, 0x00, 0x00,                                                              // 0 black
        0x12, 0x34, 0x56,                                                              // 1
        0xab, 0xcd, 0xef,                                                              // 2
        0xff, 0xff, 0xff,                                                              // 3 white
        0x2c, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00,                    // image 2x1 at 0,0
        0x02, 0x02, 0x8c, 0x0a, 0x00,                                                  // codes 4 1 2 5
        0x3b};
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST(HttpPicturesDecode, PngKeepsEveryPixel) {
    const Pixels rgba = {255, 0,  0,  255, 0,  255, 0,  128, 0,  0,   255, 0,
                         10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 120};
    auto image = HttpPictures::Decode(EncodePng(3, 2, rgba));
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ((*image)->width, 3);
    EXPECT_EQ((*image)->height, 2);
    EXPECT_EQ((*image)->rgba, rgba);
}

TEST(HttpPicturesDecode, GifGivesItsPaletteColoursOpaque) {
    auto image = HttpPictures::Decode(TwoPixelGif());
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ((*image)->width, 2);
    EXPECT_EQ((*image)->height, 1);
    EXPECT_EQ((*image)->rgba, (Pixels{0x12, 0x34, 0x56, 255, 0xab, 0xcd, 0xef, 255}));
}

TEST(HttpPicturesDecode, LargestAllowedSideStillDecodes) {
    const int side = HttpPictures::kMaxSide;
    auto image = HttpPictures::Decode(EncodePng(side, 1, Pixels(static_cast<std::size_t>(side) * 4, 7)));
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ((*image)->width, side);
}

std::string PngWithHugeChunk() {
    std::string png = EncodePng(2, 2, Pixels(16, 9));
    const std::size_t idat = png.find("IDAT") - 4;
    const std::string claim("\x40\x00\x00\x00", 4);  // 1 GiB
    return png.substr(0, idat) + claim + png.substr(idat + 4, 40);
}

// A whole picture followed by the length and type of a data chunk claiming
// 1.6 GB and nothing else: the decoder reads that header and allocates.
std::string PngEndingInAHugeChunkHeader() {
    const std::string png = EncodePng(2, 2, Pixels(16, 9));
    const std::size_t iend = png.find("IEND") - 4;
    return png.substr(0, iend) + std::string("\x63\x00\x00\x11IDATx\x82", 10);
}

TEST(HttpPicturesDecode, RefusesWhatIsNotAWholePicture) {
    const std::string png = EncodePng(64, 64, Noise(64, 64));
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty body", "", "not a picture"},
        {"an HTML page", "<html><body>404 Not Found</body></html>", "not a picture"},
        {"binary garbage", std::string("\x00\x01\xfe\xff\x10\x20\x30\x40\x7f\x80\x90", 11), "not a picture"},
        {"a PNG signature alone", png.substr(0, 8), "not a picture"},
        {"a truncated PNG", png.substr(0, png.size() / 2), "not a picture"},
        {"a header claiming 5000x5000", PngClaiming(5000, 5000), "too large"},
        {"a header claiming 1x5000", PngClaiming(1, 5000), "too large"},
        {"more bytes than allowed", std::string(HttpPictures::kMaxBytes + 1, 'x'), "too large"},
        // A data chunk claiming a gigabyte in a 74-byte file: refused before
        // the decoder would allocate for it.
        {"a PNG chunk claiming more than the body", PngWithHugeChunk(), "chunk is longer"},
        {"a PNG cut off after a huge chunk's length and type", PngEndingInAHugeChunkHeader(), "chunk is longer"},
        // JPEG is not read at all: this crafted one overran a decoder table.
        {"a JPEG",
         std::string("\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xd8\xff\xff\xff\xff\xff\xff"
                     "\xff\xff\xff\xff\xff\xc4\x33\x91\x00\x00\x01\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
                     "\x6d\x20\x70\x00\x00\xff\x7b",
                     55),
         "not a picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = HttpPictures::Decode(c.bytes);
        ASSERT_FALSE(image);
        EXPECT_NE(image.error().message.find(c.reason), std::string::npos) << image.error().message;
    }
}

// --- downloads over real loopback HTTP ---------------------------------------

struct Outcome {
    int calls = 0;
    Result<std::shared_ptr<const Image>> result = Fail("not finished");
};

class HttpPicturesDownload : public ::testing::Test {
protected:
    void SetUp() override {
        server.Get("/img/ok.png",
                   [this](const httplib::Request&, httplib::Response& r) { r.set_content(png, "image/png"); });
        server.Get("/img/page.png", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<html>maintenance</html>", "text/html");
        });
        server.Get("/img/broken.png", [](const httplib::Request&, httplib::Response& r) {
            r.status = 500;
            r.set_content("oops", "text/plain");
        });
        server.Get("/img/slow.png", [this](const httplib::Request&, httplib::Response& r) {
            for (int i = 0; i < 200 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            r.set_content(png, "image/png");
        });
    }
    void TearDown() override { release = true; }

    std::shared_ptr<Outcome> Begin(const std::string& url) {
        auto outcome = std::make_shared<Outcome>();
        pictures.Download(url, [outcome](Result<std::shared_ptr<const Image>> r) {
            ++outcome->calls;
            outcome->result = std::move(r);
        });
        EXPECT_EQ(outcome->calls, 0) << "completion ran inside Download()";
        return outcome;
    }
    std::shared_ptr<Outcome> Fetch(const std::string& url) {
        auto outcome = Begin(url);
        EXPECT_TRUE(PumpUntil(http, [&] { return outcome->calls > 0; })) << "no completion";
        EXPECT_EQ(outcome->calls, 1);
        return outcome;
    }

    const std::string png = EncodePng(4, 3, Noise(4, 3));
    std::atomic<bool> release{false};
    TestHttpServer server;
    MemoryLog log;
    CurlHttp http{log};
    HttpPictures pictures{http};
};

TEST_F(HttpPicturesDownload, OkResponseGivesTheDecodedPicture) {
    auto outcome = Fetch(server.baseUrl() + "/img/ok.png");
    ASSERT_TRUE(outcome->result) << outcome->result.error().message;
    EXPECT_EQ((*outcome->result)->width, 4);
    EXPECT_EQ((*outcome->result)->height, 3);
    EXPECT_EQ((*outcome->result)->rgba, Noise(4, 3));
}

TEST_F(HttpPicturesDownload, FailuresSayWhyWithoutTheAddress) {
    struct Case {
        std::string url;
        const char* reason;
    };
    const std::string query = "?token=s3cr3t";
    const Case cases[] = {
        {server.baseUrl() + "/img/missing.png" + query, "HTTP 404"},
        {server.baseUrl() + "/img/broken.png" + query, "HTTP 500"},
        {server.baseUrl() + "/img/page.png" + query, "not a picture"},
        {"http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/img/ok.png" + query, "download failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto outcome = Fetch(c.url);
        ASSERT_FALSE(outcome->result);
        const std::string& message = outcome->result.error().message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_EQ(message.find("s3cr3t"), std::string::npos) << message;
    }
}

TEST_F(HttpPicturesDownload, CancelledDownloadNeverCompletes) {
    auto cancelled = std::make_shared<int>(0);
    const auto id = pictures.Download(server.baseUrl() + "/img/slow.png",
                                      [cancelled](Result<std::shared_ptr<const Image>>) { ++*cancelled; });
    http.Poll();
    pictures.Cancel(id);
    pictures.Cancel(id);         // twice: ignored
    pictures.Cancel(id + 1000);  // unknown: ignored
    release = true;
    // A later download completes, so the client went on polling past the cancelled one.
    auto later = Fetch(server.baseUrl() + "/img/ok.png");
    EXPECT_TRUE(later->result);
    PumpUntil(
        http, [] { return false; }, 0.3);
    EXPECT_EQ(*cancelled, 0);
    pictures.Cancel(id);  // after the fact: still ignored
}

}  // namespace
