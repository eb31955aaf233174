/*
 * Pins the Base64 codec down from both sides: known pairs and round trips must convert exactly,
 * and malformed text must be refused with an error message. Parameterised suites hold the short
 * vectors, while separate tests build long or binary inputs and check the length, the fill and the
 * decoded bytes. Decoding is strict, so a given byte string has one accepted spelling.
 */
#include "platform/crypto/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Pair {
    std::string bytes;
    std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Pair. It
// prints the text because the bytes may be unprintable.
void PrintTo(const Pair& p, std::ostream* os) {
    *os << '"' << p.text << '"';
}

class Base64Pairs : public testing::TestWithParam<Pair> {};

TEST_P(Base64Pairs, EncodeAndDecodeAreInverse) {
    EXPECT_EQ(crypto::Base64Encode(GetParam().bytes), GetParam().text);
    auto decoded = crypto::Base64Decode(GetParam().text);
    ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
    EXPECT_EQ(*decoded, GetParam().bytes);
}

// A single byte leaves two fill characters and two bytes leave one. "f" is 0x66, bits 011001 10,
// padded to 011001 100000: values 25 and 32, hence "Zg==".
INSTANTIATE_TEST_SUITE_P(Rfc4648Section10, Base64Pairs,
                         testing::Values(Pair{"", ""}, Pair{"f", "Zg=="}, Pair{"fo", "Zm8="}, Pair{"foo", "Zm9v"},
                                         Pair{"foob", "Zm9vYg=="}, Pair{"fooba", "Zm9vYmE="},
                                         Pair{"foobar", "Zm9vYmFy"}));

// The two characters past Z-z-9, bytes that are not text, and UTF-8.
INSTANTIATE_TEST_SUITE_P(Alphabet, Base64Pairs,
                         testing::Values(Pair{"\xfb\xff", "+/8="}, Pair{"\xff\xfe\xfd", "//79"},
                                         Pair{std::string("\0\0", 2), "AAA="},
                                         Pair{"Zo\u00eb \U0001F600", "Wm/DqyDwn5iA"}));

TEST(Base64, EveryByteValueRoundTrips) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    // 37 leaves remainder 1 when divided by 3, so successive lengths 0, 37, 74 go through the
    // three possible endings of the last group.
    for (std::size_t n = 0; n <= bytes.size(); n += 37) {
        std::string piece = bytes.substr(0, n);
        std::string text = crypto::Base64Encode(piece);
        // Groups of three are rounded up: 37 bytes give 39 / 3 = 13 groups, or 52 characters.
        EXPECT_EQ(text.size(), (n + 2) / 3 * 4);
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
        auto back = crypto::Base64Decode(text);
        ASSERT_TRUE(back.has_value()) << n;
        EXPECT_EQ(*back, piece);
    }
}

// Past the size at which the work is split into pieces: the fill appears only
// at the very end and the pieces join without a seam.
TEST(Base64, LongInputsKeepOneContinuousEncoding) {
    // The extra 4 bytes leave a remainder of 1, so the text must end in exactly two fill
    // characters.
    std::string bytes(3 * (1u << 20) + 4, '\0');
    // The shifted term moves the pattern on by one every 512 bytes, so neighbouring blocks differ
    // and a swapped or repeated piece would show.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + (i >> 9));
    std::string text = crypto::Base64Encode(bytes);
    ASSERT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
    EXPECT_EQ(text.find('='), text.size() - 2);
    // 3072 bytes are 1024 whole groups, which encode to 4096 characters without fill and so must
    // equal the start of the long text.
    EXPECT_EQ(text.substr(0, 4096), crypto::Base64Encode(std::string_view(bytes).substr(0, 3072)));
    auto back = crypto::Base64Decode(text);
    ASSERT_TRUE(back.has_value());
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of bytes.
    EXPECT_TRUE(*back == bytes);
}

struct Bad {
    std::string text;
    const char* why;
};

void PrintTo(const Bad& b, std::ostream* os) {
    *os << b.why;
}

class Base64Refuses : public testing::TestWithParam<Bad> {};

TEST_P(Base64Refuses, MalformedText) {
    auto decoded = crypto::Base64Decode(GetParam().text);
    ASSERT_FALSE(decoded.has_value()) << GetParam().why;
    EXPECT_FALSE(decoded.error().message.empty());
}

// In "Zh==" the h is 33, bits 100001, and its low four bits belong to no byte. Ignoring them would
// decode it to "f", just like "Zg==". The NUL case passes its length explicitly, since a plain
// literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(Cases, Base64Refuses,
                         testing::Values(Bad{"Zg", "missing fill"}, Bad{"Zg=", "length 3"}, Bad{"Zm9vY", "length 5"},
                                         Bad{"Z===", "three fill characters"}, Bad{"====", "fill only"},
                                         Bad{"=Zm9", "fill first"}, Bad{"Zm=v", "fill inside the group"},
                                         Bad{"Zg==Zg==", "fill before the last group"},
                                         Bad{"Zm9v====", "a group of fill"}, Bad{"Zm 9", "space"},
                                         Bad{"Zm9v\n", "line break"}, Bad{"Zm9v\r\nZm9v", "CRLF between groups"},
                                         Bad{"Zm-_", "URL-safe alphabet"}, Bad{std::string("Zm\0v", 4), "NUL"},
                                         Bad{"Zm\xc3\xa9", "non-ASCII"}, Bad{"Zh==", "non-zero bits after one byte"},
                                         Bad{"Zm9=", "non-zero bits after two bytes"}, Bad{"QR==", "non-canonical A"}));

}  // namespace
