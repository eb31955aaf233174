/*
 * Checks picture decoding and downloading from three sides: the decoder alone on encoded, patched
 * and handmade bytes, downloads from a loopback server, and loads through an engine with scripted
 * HTTP. A response body is taken up when the client is polled, goes to a worker, and its result
 * reaches the completion at a later Deliver. Tests step through these stages one by one so that
 * they can cancel, reload or destroy in between. WaitForDecodes covers decodes already handed
 * over, so a poll has to come before it.
 */
#include "platform/pictures/HttpPictures.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/http/CurlHttp.h"
#include "platform/log/Log.h"
#include "platform/pictures/PictureLoader.h"
#include "platform/ui/Builder.h"
#include "support/FakePlatform.h"
#include "support/PictureEncoding.h"
#include "support/TestHttpServer.h"

namespace {

using testpictures::EncodeJpeg;
using testpictures::EncodePng;
using testpictures::EncodeWebp;
using testpictures::Gradient;
using testpictures::Noise;
using testpictures::Pixels;

// Computes the CRC-32 that PNG uses, one bit at a time from the low end. The unsigned subtraction
// gives all ones when the low bit is set and zero otherwise, so the polynomial is mixed in without
// a branch.
std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Overwrites four bytes in place, most significant first, so s must already reach at + 4. The
// value 5000 is 0x1388 and is written as 00 00 13 88.
void PutBigEndian(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// A well-formed PNG whose header (CRC fixed up) claims another size than its pixels hold.
std::string PngClaiming(std::uint32_t w, std::uint32_t h) {
    std::string png = EncodePng(1, 1, {1, 2, 3, 255});
    // Signature (8), IHDR length (4), "IHDR" (4), then width and height.
    PutBigEndian(png, 16, w);
    PutBigEndian(png, 20, h);
    // The CRC covers the chunk type and the 13 header bytes, 17 in all from offset 12, and is
    // stored right after them at 29. It must come after both sizes are written, or the header
    // would be corrupt and not merely too large.
    PutBigEndian(png, 29, Crc32(std::string_view(png).substr(12, 17)));
    return png;
}

// A JPEG whose frame header claims another size: SOF0 is marker (2), length
// (2), precision (1), then height and width, two bytes each.
std::string JpegClaiming(int w, int h) {
    std::string jpeg = EncodeJpeg(8, 8, Gradient(8, 8));
    // The height starts 2 + 2 + 1 = 5 bytes after the marker. A height of 4097 is 0x1001, so 10
    // and 01 go to sof + 5 and sof + 6, and the width follows in the same order.
    const std::size_t sof = jpeg.find("\xff\xc0");
    jpeg[sof + 5] = static_cast<char>(h >> 8);
    jpeg[sof + 6] = static_cast<char>(h);
    jpeg[sof + 7] = static_cast<char>(w >> 8);
    jpeg[sof + 8] = static_cast<char>(w);
    return jpeg;
}

// A lossless WebP whose header claims another size: after "RIFF", the size,
// "WEBP", "VP8L", the chunk size and the signature byte come 14 bits of
// width - 1 and 14 bits of height - 1, least significant first.
std::string WebpClaiming(std::uint32_t w, std::uint32_t h) {
    std::string webp = EncodeWebp(2, 2, Noise(2, 2));
    std::uint32_t bits = 0;
    // The bits start at 21, after five four-byte fields and the signature byte. Going through
    // unsigned char keeps bytes of 0x80 and above from being sign-extended over the higher bits.
    for (int i = 0; i < 4; ++i) bits |= std::uint32_t{static_cast<unsigned char>(webp[21 + i])} << (8 * i);
    // The top four bits are kept and the low 28 replaced. For 4097x2 they become 4096 | (1 << 14)
    // = 0x5000. A side of 16384 is stored as 0x3fff, the largest value the field can hold.
    bits = (bits & ~((1u << 28) - 1)) | ((w - 1) & 0x3fff) | (((h - 1) & 0x3fff) << 14);
    for (int i = 0; i < 4; ++i) webp[21 + i] = static_cast<char>(bits >> (8 * i));
    return webp;
}

// A 2x1 GIF by hand: a four-colour table, pixels 1 then 2, LZW with
// a minimum code size of 2 (clear 4, end 5, three-bit codes).
std::string TwoPixelGif() {
    // The codes are packed from the low bit up: 4 + (1 << 3) + (2 << 6) + (5 << 9) = 0x0a8c,
    // stored as 8c 0a.
    const std::array<std::uint8_t, 41> bytes = {
        'G',  'I',  'F',  '8',  '9',  'a',  0x02, 0x00, 0x01, 0x00, 0x81, 0x00, 0x00,  // screen 2x1, 4 colours
        0x00, 0x00, 0x00,                                                              // 0 black
        0x12, 0x34, 0x56,                                                              // 1
        0xab, 0xcd, 0xef,                                                              // 2
        0xff, 0xff, 0xff,                                                              // 3 white
        0x2c, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00,                    // image 2x1 at 0,0
        0x02, 0x02, 0x8c, 0x0a, 0x00,                                                  // codes 4 1 2 5
        0x3b};
    // The size is passed because the data holds zero bytes, at which a plain C string would end.
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A 2x1 24-bit BMP: file header, info header, one padded row.
std::string TwoPixelBmp() {
    // The file size 0x3e is 62: 14 bytes of file header, 40 of info header and 8 of pixels, which
    // start at 0x36, or 54. Each piece gives its length because the literals contain zero bytes.
    std::string bmp("BM\x3e\0\0\0\0\0\0\0\x36\0\0\0", 14);
    bmp += std::string("\x28\0\0\0\x02\0\0\0\x01\0\0\0\x01\0\x18\0\0\0\0\0\x08\0\0\0", 24);
    bmp += std::string(16, '\0');
    // Two pixels take six bytes, and two zeros pad the row to a multiple of four.
    bmp += std::string("\x10\x20\x30\x40\x50\x60\0\0", 8);
    return bmp;
}

// Returns the largest difference found in any one byte. Different sizes give 256, more than two
// bytes can differ by, so they fail whatever the tolerance.
int MaxDifference(const Pixels& a, const Pixels& b) {
    if (a.size() != b.size()) return 256;
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int{a[i]} - int{b[i]}));
    return worst;
}

struct DecodeCase {
    std::string what;
    int width, height;
    std::string bytes;
    Pixels expected;
    int tolerance;  // per channel: JPEG is lossy
};

// GoogleTest finds this by argument-dependent lookup and prints the name and size of a failing
// case in place of a dump of the struct's bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.what << " " << c.width << "x" << c.height;
}

std::vector<DecodeCase> DecodeCases() {
    std::vector<DecodeCase> cases;
    // Four sizes in three formats make twelve cases, from a single pixel to 256x256, with odd
    // sizes in between to show up mistakes in row handling.
    for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {17, 9}, {256, 256}}) {
        // The last argument differs from size to size; 3x2 gives 3 * 31 + 2 = 95. Noise goes to
        // the two formats compared exactly, while JPEG gets the smooth picture, which lossy coding
        // changes far less.
        const Pixels noise = Noise(w, h, static_cast<std::uint32_t>(w * 31 + h));
        const Pixels smooth = Gradient(w, h);
        cases.push_back({"PNG", w, h, EncodePng(w, h, noise), noise, 0});
        cases.push_back({"WebP", w, h, EncodeWebp(w, h, noise), noise, 0});
        cases.push_back({"JPEG", w, h, EncodeJpeg(w, h, smooth), smooth, 6});
    }
    return cases;
}

class PictureDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PictureDecode, GivesTheSizeAndPixelsOfThePicture) {
    const DecodeCase& c = GetParam();
    // An encoder that gave nothing is reported as a broken fixture, not as a decoder that refused
    // its input.
    ASSERT_FALSE(c.bytes.empty()) << "fixture not encoded";
    auto image = HttpPictures::Decode(c.bytes);
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ((*image)->width, c.width);
    EXPECT_EQ((*image)->height, c.height);
    EXPECT_LE(MaxDifference((*image)->rgba, c.expected), c.tolerance);
}

// The last argument names each case, as in PNG_3x2. GoogleTest needs these names to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, PictureDecode, ::testing::ValuesIn(DecodeCases()), [](const auto& info) {
    return info.param.what + "_" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
});

TEST(HttpPicturesDecode, JpegIsOpaqueAndPngKeepsItsAlpha) {
    // The four alphas are 0, 128, 255 and 40. The first pixel keeps a red of 255 under zero alpha,
    // so an exact match also shows that colours are not premultiplied, which would turn it black.
    const Pixels rgba = {255, 0, 0, 0, 0, 255, 0, 128, 0, 0, 255, 255, 10, 20, 30, 40};
    auto png = HttpPictures::Decode(EncodePng(2, 2, rgba));
    ASSERT_TRUE(png) << png.error().message;
    EXPECT_EQ((*png)->rgba, rgba);
    auto jpeg = HttpPictures::Decode(EncodeJpeg(2, 2, rgba));
    ASSERT_TRUE(jpeg) << jpeg.error().message;
    // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4.
    for (std::size_t i = 3; i < (*jpeg)->rgba.size(); i += 4) EXPECT_EQ((*jpeg)->rgba[i], 255);
}

TEST(HttpPicturesDecode, LargestAllowedSideStillDecodes) {
    const int side = HttpPictures::kMaxSide;
    // The other side is kept at 1 or 8 so that the limit is reached with little memory: a row of
    // side pixels takes side * 4 bytes. The WebP is tall and the others wide, so both directions
    // are tried.
    for (const auto& [what, bytes] : {std::pair{"PNG", EncodePng(side, 1, Pixels(side * 4, 7))},
                                      {"WebP", EncodeWebp(1, side, Pixels(side * 4, 7))},
                                      {"JPEG", EncodeJpeg(side, 8, Gradient(side, 8))}}) {
        SCOPED_TRACE(what);
        auto image = HttpPictures::Decode(bytes);
        ASSERT_TRUE(image) << image.error().message;
        EXPECT_EQ(std::max((*image)->width, (*image)->height), side);
    }
}

// Swaps the length of the first data chunk for one far beyond the end of the body.
std::string PngWithHugeChunk() {
    std::string png = EncodePng(2, 2, Pixels(16, 9));
    // A PNG chunk's length stands in the four bytes before its type.
    const std::size_t idat = png.find("IDAT") - 4;
    const std::string claim("\x40\x00\x00\x00", 4);  // 1 GiB
    // At most 40 of the bytes after the old length are kept; substr stops at the end if fewer
    // remain.
    return png.substr(0, idat) + claim + png.substr(idat + 4, 40);
}

// A whole picture followed by the length and type of a data chunk claiming
// 1.6 GB and nothing else: a decoder that trusts the length allocates it.
std::string PngEndingInAHugeChunkHeader() {
    const std::string png = EncodePng(2, 2, Pixels(16, 9));
    const std::size_t iend = png.find("IEND") - 4;
    // The ten bytes are four of length, four of type and two of data, put where the end chunk
    // began.
    return png.substr(0, iend) + std::string("\x63\x00\x00\x11IDATx\x82", 10);
}

// The result must be the whole picture, not a refusal: the same kind of claim placed on the chunk
// that holds the pixels is refused in the next test.
TEST(HttpPicturesDecode, AChunkClaimAfterThePixelsIsNeverRead) {
    // Nothing is allocated for the claim: the pixels are complete before it.
    auto image = HttpPictures::Decode(PngEndingInAHugeChunkHeader());
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ((*image)->width, 2);
    EXPECT_EQ((*image)->rgba, Pixels(16, 9));
}

TEST(HttpPicturesDecode, RefusesWhatIsNotAWholePictureWeRead) {
    const std::string png = EncodePng(64, 64, Noise(64, 64));
    const std::string jpeg = EncodeJpeg(64, 64, Noise(64, 64));
    const std::string webp = EncodeWebp(64, 64, Noise(64, 64));
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // Literals with zero bytes are given with their length, or they would be cut at the first one.
    // The body over the limit opens with a PNG signature and is kMaxBytes + 8 bytes long, so it
    // looks like a picture and is refused for its size.
    const Case cases[] = {
        {"empty body", "", "not a picture"},
        {"an HTML page", "<html><body>404 Not Found</body></html>", "not a picture"},
        {"binary garbage", std::string("\x00\x01\xfe\xff\x10\x20\x30\x40\x7f\x80\x90", 11), "not a picture"},
        {"a GIF", TwoPixelGif(), "GIF is not read"},
        {"a BMP", TwoPixelBmp(), "BMP is not read"},
        {"a PNG signature alone", png.substr(0, 8), "not a picture"},
        {"a truncated PNG", png.substr(0, png.size() / 2), "not a picture"},
        {"a truncated JPEG", jpeg.substr(0, jpeg.size() / 2), "not a picture"},
        {"a JPEG start marker alone", jpeg.substr(0, 3), "not a picture"},
        {"a truncated WebP", webp.substr(0, webp.size() / 2), "not a picture"},
        {"a WebP header alone", webp.substr(0, 16), "not a picture"},
        {"a PNG header claiming 5000x5000", PngClaiming(5000, 5000), "too large: 5000x5000"},
        {"a PNG header claiming 1x5000", PngClaiming(1, 5000), "too large: 1x5000"},
        {"a JPEG header claiming 5000x4", JpegClaiming(5000, 4), "too large: 5000x4"},
        {"a JPEG header claiming 8x4097", JpegClaiming(8, 4097), "too large: 8x4097"},
        {"a WebP header claiming 4097x2", WebpClaiming(4097, 2), "too large: 4097x2"},
        {"a WebP header claiming 16384x16384", WebpClaiming(16384, 16384), "too large: 16384x16384"},
        {"more bytes than allowed", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(HttpPictures::kMaxBytes, 'x'),
         "too large"},
        // A data chunk claiming a gigabyte in a 74-byte file.
        {"a PNG chunk claiming more than the body", PngWithHugeChunk(), "not a picture"},
        // This crafted one overran a table of an older JPEG reader.
        {"a crafted JPEG",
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
        // The reason need only be part of the message, which may say more.
        EXPECT_NE(image.error().message.find(c.reason), std::string::npos) << image.error().message;
    }
}

// --- downloads over real loopback HTTP ---------------------------------------

struct Outcome {
    // The count is needed because result starts out as a failure, so by itself it cannot tell a
    // failed download from one that has not finished.
    int calls = 0;
    Result<std::shared_ptr<const Image>> result = Fail("not finished");
};

class HttpPicturesDownload : public ::testing::Test {
protected:
    void SetUp() override {
        server.Get("/img/ok.png",
                   [this](const httplib::Request&, httplib::Response& r) { r.set_content(png, "image/png"); });
        server.Get("/img/ok.jpg",
                   [this](const httplib::Request&, httplib::Response& r) { r.set_content(jpeg, "image/jpeg"); });
        // The format is the body's, whatever the address or the content type say.
        server.Get("/img/webp.png",
                   [this](const httplib::Request&, httplib::Response& r) { r.set_content(webp, "image/png"); });
        server.Get("/img/page.png", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<html>maintenance</html>", "text/html");
        });
        server.Get("/img/broken.png", [](const httplib::Request&, httplib::Response& r) {
            r.status = 500;
            r.set_content("oops", "text/plain");
        });
        server.Get("/img/slow.png", [this](const httplib::Request&, httplib::Response& r) {
            // Waits for release, but for no more than about 200 * 10 ms = 2 seconds, so a test
            // that stops early cannot hold the server's thread for good.
            for (int i = 0; i < 200 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            r.set_content(png, "image/png");
        });
    }
    // Frees a handler still waiting in the slow route before the server is destroyed.
    void TearDown() override { release = true; }

    // Starts a download without pumping. The outcome is shared with the completion, so it stays
    // alive for as long as either side needs it.
    std::shared_ptr<Outcome> Begin(const std::string& url) {
        auto outcome = std::make_shared<Outcome>();
        pictures.Download(url, [outcome](Result<std::shared_ptr<const Image>> r) {
            ++outcome->calls;
            outcome->result = std::move(r);
        });
        EXPECT_EQ(outcome->calls, 0) << "completion ran inside Download()";
        return outcome;
    }
    // Begins a download and pumps until its completion has run. Failures come back in the outcome
    // like successes, so callers check the result themselves.
    std::shared_ptr<Outcome> Fetch(const std::string& url) {
        auto outcome = Begin(url);
        EXPECT_TRUE(PumpUntil(http, [&] { return Delivered(outcome); })) << "no completion";
        EXPECT_EQ(outcome->calls, 1);
        return outcome;
    }

    // Serves as the pump's condition but also does the delivering: polling alone brings in the
    // body, and the completion waits for Deliver.
    bool Delivered(const std::shared_ptr<Outcome>& outcome) {
        pictures.Deliver();
        return outcome->calls > 0;
    }

    // Members are destroyed in reverse order. The bodies and the release flag stay above the
    // server, whose handlers read them, and pictures stays below the client it uses.
    const std::string png = EncodePng(4, 3, Noise(4, 3));
    const std::string jpeg = EncodeJpeg(5, 2, Gradient(5, 2));
    const std::string webp = EncodeWebp(2, 6, Noise(2, 6));
    std::atomic<bool> release{false};
    TestHttpServer server;
    MemoryLog log;
    CurlHttp http{log};
    HttpPictures pictures{http};
};

TEST_F(HttpPicturesDownload, OkResponseGivesTheDecodedPicture) {
    struct Case {
        const char* path;
        int width, height;
    };
    // Each picture has a size of its own, so a body mistaken for another would show. The last one
    // is WebP behind a .png address and an image/png type.
    for (const Case& c : {Case{"/img/ok.png", 4, 3}, Case{"/img/ok.jpg", 5, 2}, Case{"/img/webp.png", 2, 6}}) {
        SCOPED_TRACE(c.path);
        auto outcome = Fetch(server.baseUrl() + c.path);
        ASSERT_TRUE(outcome->result) << outcome->result.error().message;
        EXPECT_EQ((*outcome->result)->width, c.width);
        EXPECT_EQ((*outcome->result)->height, c.height);
    }
    // Pixels are compared for the PNG, which is lossless and so must match exactly.
    EXPECT_EQ((*Fetch(server.baseUrl() + "/img/ok.png")->result)->rgba, Noise(4, 3));
    EXPECT_EQ(pictures.Pending(), 0u);
}

TEST_F(HttpPicturesDownload, FailuresSayWhyWithoutTheAddress) {
    struct Case {
        std::string url;
        const char* reason;
    };
    // The query gives each address a piece of text that can be searched for in the error message.
    const std::string query = "?token=s3cr3t";
    // The cases fail at different stages: no route answers missing.png, broken.png answers with an
    // error status, page.png arrives with success but does not decode, and the last address has no
    // listener.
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
    // Shared with the completion, so a late call would still have a valid counter to raise.
    auto cancelled = std::make_shared<int>(0);
    const auto id = pictures.Download(server.baseUrl() + "/img/slow.png",
                                      [cancelled](Result<std::shared_ptr<const Image>>) { ++*cancelled; });
    // Lets the client take up the transfer before it is cancelled.
    http.Poll();
    pictures.Cancel(id);
    pictures.Cancel(id);         // twice: ignored
    pictures.Cancel(id + 1000);  // unknown: ignored
    // The slow route may answer now, which gives a completion that escaped the cancel its chance
    // to appear.
    release = true;
    // A later download completes, so the client went on polling past the cancelled one.
    auto later = Fetch(server.baseUrl() + "/img/ok.png");
    EXPECT_TRUE(later->result);
    // The condition is never true, so this pumps and delivers until the 0.3 limit, leaving time
    // for a stray completion.
    PumpUntil(
        http,
        [this] {
            pictures.Deliver();
            return false;
        },
        0.3);
    EXPECT_EQ(*cancelled, 0);
    pictures.Cancel(id);  // after the fact: still ignored
}

}  // namespace

// --- on the frame loop: scripted HTTP, the real decoders and workers ---------

namespace {

class HttpPicturesOnFrames : public ::testing::Test {
protected:
    HttpPicturesOnFrames() {
        // Decoded pictures are handed over as part of the engine's own deliveries, so tests on
        // this fixture do not call Deliver themselves.
        engine.AddPoller([this] { pictures.Deliver(); });
        auto root = ui::Panel("page");
        // Taken before root is moved into the engine, after which the local can no longer be used
        // to reach it.
        loader = &root->AddComponent<PictureLoader>();
        page = &engine.Instantiate(std::move(root), Layer::Page);
        Frame();
    }
    // Every completion checks that it runs between two frames.
    void Frame() {
        engine.Tick(1.0f / 60);
        // Set around the deliveries alone, so a completion run from Tick, from Load or from a bare
        // poll finds it false and fails the check in Record.
        betweenFrames = true;
        engine.DeliverCompletions();
        betweenFrames = false;
    }
    // Records a success as slot and size, such as "0:6x5", and a failure as "0:error", leaving out
    // the reason.
    PictureLoader::Delivered Record(std::size_t slot) {
        return [this, slot](Result<std::shared_ptr<const Image>> r) {
            EXPECT_TRUE(betweenFrames) << "delivered inside a frame's steps";
            delivered.push_back(std::to_string(slot) + ":" +
                                (r ? std::to_string((*r)->width) + "x" + std::to_string((*r)->height) : "error"));
        };
    }
    // Runs frames until the decodes handed over so far have been delivered.
    void SettleFrames() {
        // A body needs a frame to reach a worker and another to be delivered once decoded. Each
        // round runs a frame and then waits, and the frame after the loop delivers what the last
        // wait finished.
        for (int i = 0; i < 3; ++i) {
            Frame();
            pictures.WaitForDecodes();
        }
        Frame();
    }

    FakePlatform fake;
    // The real download and decode code runs over the fake client, so tests answer requests by
    // index, in the order they were made.
    HttpPictures pictures{fake.http};
    Platform platform{fake.clock,       fake.http,      pictures, fake.storage, fake.fileWriter, fake.device,
                      fake.adMediation, fake.bannerAds, fake.log, fake.culture, fake.settings};
    // Declared after pictures so that it is destroyed first: its poller and the page's loader both
    // use pictures.
    Engine engine{platform};
    Node* page = nullptr;
    PictureLoader* loader = nullptr;
    std::vector<std::string> delivered;
    bool betweenFrames = false;
};

TEST_F(HttpPicturesOnFrames, ADecodedPictureArrivesBetweenFramesNeverDuringOne) {
    loader->Load(0, "http://127.0.0.1/a.webp", Record(0));
    fake.http.Respond(0, 200, EncodeWebp(6, 5, Noise(6, 5)));
    Frame();  // the body arrives and goes to a worker
    // Without this wait the next frame could run before the worker is done and deliver nothing.
    pictures.WaitForDecodes();
    Frame();
    EXPECT_EQ(delivered, (std::vector<std::string>{"0:6x5"}));
    EXPECT_FALSE(loader->Loading(0));
}

TEST_F(HttpPicturesOnFrames, ThirtyInFlightEachReachTheirOwnSlot) {
    constexpr std::size_t kSlots = 30;
    for (std::size_t k = 0; k < kSlots; ++k) loader->Load(k, "http://127.0.0.1/" + std::to_string(k), Record(k));
    // Answers in reverse order, in three formats, each a width of its own.
    for (std::size_t k = kSlots; k-- > 0;) {
        // k goes from 29 down to 0. Requests were made in slot order, so k is also the index to
        // answer. Slot 4 gets a JPEG five pixels wide and must record "4:5x2".
        const int w = static_cast<int>(k) + 1;
        const std::string body = k % 3 == 0   ? EncodePng(w, 2, Noise(w, 2))
                                 : k % 3 == 1 ? EncodeJpeg(w, 2, Gradient(w, 2))
                                              : EncodeWebp(w, 2, Noise(w, 2));
        fake.http.Respond(k, 200, body);
    }
    SettleFrames();
    ASSERT_EQ(delivered.size(), kSlots);
    // Workers finish in no fixed order, so only the pairing of slot and width is checked.
    std::sort(delivered.begin(), delivered.end());
    for (std::size_t k = 0; k < kSlots; ++k) {
        const std::string want = std::to_string(k) + ":" + std::to_string(k + 1) + "x2";
        EXPECT_TRUE(std::binary_search(delivered.begin(), delivered.end(), want)) << want;
    }
    EXPECT_EQ(pictures.Pending(), 0u);
}

TEST_F(HttpPicturesOnFrames, APictureDecodedAfterItsSlotMovedOnIsDropped) {
    loader->Load(0, "http://127.0.0.1/old.png", Record(0));
    loader->Load(1, "http://127.0.0.1/cancelled.png", Record(1));
    fake.http.Respond(0, 200, EncodePng(64, 64, Noise(64, 64)));
    fake.http.Respond(1, 200, EncodePng(64, 64, Noise(64, 64)));
    // The poll that starts a frame's deliveries, alone: both bodies go to the
    // workers, and nothing decoded is handed over before the next delivery.
    fake.http.Poll();
    // Both bodies have left HTTP by now, so stopping the transfer is not enough: the decoded
    // results have to be dropped. This load is the third request, answered below as index 2.
    loader->Load(0, "http://127.0.0.1/new.png", Record(0));
    loader->Cancel(1);
    fake.http.Respond(2, 200, EncodeJpeg(3, 3, Gradient(3, 3)));
    SettleFrames();
    // The old pictures are 64x64 and the new one 3x3, so the size shows which of them arrived.
    EXPECT_EQ(delivered, (std::vector<std::string>{"0:3x3"}));
    EXPECT_EQ(pictures.Pending(), 0u);
}

TEST_F(HttpPicturesOnFrames, ADestroyedOwnerGetsNothingOfWhatWasDecoding) {
    loader->Load(0, "http://127.0.0.1/a.png", Record(0));
    loader->Load(1, "http://127.0.0.1/b.png", Record(1));
    fake.http.Respond(0, 200, EncodePng(256, 256, Noise(256, 256)));
    fake.http.Poll();  // the body goes to a worker
    // One body is with the workers and the other request is still unanswered, so the owner goes
    // away with work in both stages.
    engine.Destroy(*page);
    Frame();
    // Exchange 1 had no answer yet, so it is the one left to cancel at the HTTP level.
    EXPECT_TRUE(fake.http.exchanges[1].cancelled);
    SettleFrames();
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(pictures.Pending(), 0u);
}

TEST_F(HttpPicturesOnFrames, FailuresArriveAsValuesThroughTheSameRoute) {
    loader->Load(0, "http://127.0.0.1/a.gif", Record(0));
    loader->Load(1, "http://127.0.0.1/b.png", Record(1));
    loader->Load(2, "http://127.0.0.1/c.png", Record(2));
    // The three failures come from different stages: a body the decoder refuses, an HTTP status
    // and a broken connection. All must reach their slot's completion as an error.
    fake.http.Respond(0, 200, TwoPixelGif());
    fake.http.Respond(1, 404, "");
    fake.http.FailNetwork(2, "connection refused");
    SettleFrames();
    std::sort(delivered.begin(), delivered.end());
    EXPECT_EQ(delivered, (std::vector<std::string>{"0:error", "1:error", "2:error"}));
}

TEST(HttpPicturesShutdown, GoingAwayWithDecodesInFlightCompletesNothing) {
    FakeHttp http;
    // Outlives pictures, so a completion run during or after its destruction would still be
    // counted.
    int completions = 0;
    {
        HttpPictures pictures(http);
        for (int i = 0; i < 8; ++i)
            pictures.Download("http://127.0.0.1/" + std::to_string(i),
                              [&completions](Result<std::shared_ptr<const Image>>) { ++completions; });
        // Six of the eight requests are answered, which leaves exchanges 6 and 7 open. The
        // pictures are large so that decoding is likely to be still going on when the block ends.
        for (int i = 0; i < 6; ++i) http.Respond(i, 200, EncodePng(512, 512, Noise(512, 512)));
        http.Poll();  // six decodes handed over, two downloads still open
    }
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(http.exchanges[6].cancelled);
    EXPECT_TRUE(http.exchanges[7].cancelled);
    // One more poll after the object is gone shows that the client has nothing left to report to
    // it.
    http.Poll();
    EXPECT_EQ(completions, 0);
}

}  // namespace

namespace {

TEST(HttpPicturesCancel, ACancelWhileTheBodyIsDecodedDropsTheResult) {
    FakeHttp http;
    HttpPictures pictures(http);
    std::vector<int> completed;
    std::vector<Pictures::RequestId> ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back(
            pictures.Download("http://127.0.0.1/" + std::to_string(i),
                              [&completed, i](Result<std::shared_ptr<const Image>>) { completed.push_back(i); }));
    for (int i = 0; i < 4; ++i) http.Respond(i, 200, EncodePng(128, 128, Noise(128, 128)));
    http.Poll();  // every body is with the workers
    // The downloads are over at this point, so the cancel has to act on the decode, whether it is
    // queued, running or already finished.
    pictures.Cancel(ids[1]);
    pictures.Cancel(ids[3]);
    // One wait and one Deliver are enough because the poll above gave every body to the workers.
    pictures.WaitForDecodes();
    pictures.Deliver();
    std::sort(completed.begin(), completed.end());
    EXPECT_EQ(completed, (std::vector<int>{0, 2}));
    EXPECT_EQ(pictures.Pending(), 0u);
}

}  // namespace
