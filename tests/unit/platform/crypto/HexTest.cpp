/*
 * Checks that hex encoding writes two lower-case digits per byte and that decoding reverses it,
 * accepting upper case but refusing odd lengths and foreign characters.
 */
#include <gtest/gtest.h>

#include "platform/crypto/Hex.h"

namespace {

TEST(Hex, EveryByteValueRoundTripsThroughLowerCase) {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    std::string hex = crypto::HexEncode(bytes);
    ASSERT_EQ(hex.size(), 512u);
    EXPECT_EQ(hex.substr(0, 6), "000102");
    EXPECT_EQ(hex.substr(506), "fdfeff");
    EXPECT_EQ(crypto::HexDecode(hex), bytes);
}

TEST(Hex, DecodingTakesEitherCaseAndRefusesAnythingElse) {
    EXPECT_EQ(crypto::HexDecode("AbcD"), std::string("\xab\xcd"));
    EXPECT_EQ(crypto::HexDecode(""), std::string());
    // Signs, leading spaces and "0x" are listed because the C number parsers would accept them.
    for (const char* bad : {"a", "abc", "0g", "+f", " 0", "0x1f", "zz"}) EXPECT_FALSE(crypto::HexDecode(bad)) << bad;
}

}  // namespace
