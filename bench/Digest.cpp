// The cost of signing a request and of digesting a password, the two hashes a
// page computes on the main thread.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "net/StringValidator.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Digest.h"

namespace {

const std::string kKey = "0123456789abcdefghijABCDEFGHIJ0123456789";

// A typical list: the intent, a token, a user id, a Base64 value and a count.
void BM_CalculateSecret(benchmark::State& state) {
    StringValidator v(kKey);
    std::vector<std::string> arguments = {"intent=PurchaseListing", "token=3f2a9c0e5b7d4e1f8a6c2b9d0e7f1a3c",
                                          "userId=1048576", "details=KzQ5IDE3MCAxMjM0NTY3", "quantity=1"};
    for (auto _ : state) benchmark::DoNotOptimize(v.CalculateSecret(arguments));
}
BENCHMARK(BM_CalculateSecret);

void BM_Sha256Password(benchmark::State& state) {
    std::string password = "correct horse battery staple";
    for (auto _ : state) benchmark::DoNotOptimize(crypto::Sha256Hex(password));
}
BENCHMARK(BM_Sha256Password);

// The same digest with the algorithm fetched and a context made on every
// call: what reusing them saves.
void BM_Sha256PasswordUncached(benchmark::State& state) {
    std::string password = "correct horse battery staple";
    for (auto _ : state) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_MD* md = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestInit_ex2(ctx, md, nullptr);
        EVP_DigestUpdate(ctx, password.data(), password.size());
        EVP_DigestFinal_ex(ctx, digest, &size);
        EVP_MD_CTX_free(ctx);
        EVP_MD_free(md);
        benchmark::DoNotOptimize(digest);
    }
}
BENCHMARK(BM_Sha256PasswordUncached);

void BM_Base64PhoneNumber(benchmark::State& state) {
    for (auto _ : state) {
        std::string text = crypto::Base64Encode("+49 170 1234567");
        benchmark::DoNotOptimize(crypto::Base64Decode(text));
    }
}
BENCHMARK(BM_Base64PhoneNumber);

}  // namespace
