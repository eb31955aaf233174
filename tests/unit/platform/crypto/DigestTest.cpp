/*
 * Checks the SHA-1 and SHA-256 hex functions against known digests, then runs both from several
 * threads at once to show that reused hashing state does not leak between calls. The vectors
 * establish that a single call is right; the threaded test repeats a few of them in a fixed
 * alternation.
 */
#include "platform/crypto/Digest.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// One input with both of its digests in lower-case hex, 40 characters for SHA-1 and 64 for
// SHA-256. The input is a std::string so that it can hold a NUL.
struct DigestCase {
    std::string input;
    const char* sha1;
    const char* sha256;
};

// Prints the length alone, as one of the inputs is a million characters long.
void PrintTo(const DigestCase& c, std::ostream* os) {
    *os << c.input.size() << " bytes";
}

class DigestVectors : public testing::TestWithParam<DigestCase> {};

TEST_P(DigestVectors, MatchTheStandardVectors) {
    EXPECT_EQ(crypto::Sha1Hex(GetParam().input), GetParam().sha1);
    EXPECT_EQ(crypto::Sha256Hex(GetParam().input), GetParam().sha256);
}

// FIPS 180-4 examples (the one-block, two-block and million-"a" messages)
// plus a text whose UTF-8 bytes are not ASCII.
INSTANTIATE_TEST_SUITE_P(
    Fips, DigestVectors,
    testing::Values(DigestCase{"", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
                               "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
                    DigestCase{"abc", "a9993e364706816aba3e25717850c26c9cd0d89d",
                               "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
                    DigestCase{"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                               "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
                               "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
                    DigestCase{std::string(1'000'000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
                               "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
                    // An embedded NUL is a byte like any other.
                    DigestCase{std::string("a\0b", 3), "4a3dec2d1f8245280855c42db0ee4239f917fdb8",
                               "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138"},
                    DigestCase{"P\u00e4ssw\u00f6rd\U0001F600", "4ebc1fdc97b59bc2825498d0d7849ce5e55783e6",
                               "ca79bf773ac9a769c36ad0c4af8b494c99c8da3ee4d085b6f86043a586837f25"}));

// The contexts are reused per thread and per algorithm: interleaving the two
// algorithms and several threads must not mix their states.
TEST(Digest, InterleavedAlgorithmsAndThreadsStayIndependent) {
    auto work = [] {
        for (int i = 0; i < 200; ++i) {
            ASSERT_EQ(crypto::Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
            ASSERT_EQ(crypto::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
            // An empty message straight after "abc" exposes leftovers: bytes or a length kept from
            // an earlier call would change this digest.
            ASSERT_EQ(crypto::Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back(work);
    // The test's own thread works alongside the four others, so five run the same alternation.
    work();
    // A std::thread destroyed while still joinable ends the program, so the threads are joined
    // before the vector goes.
    for (auto& t : threads) t.join();
}

}  // namespace
