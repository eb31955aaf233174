#include "platform/crypto/Digest.h"

#include <openssl/evp.h>

#include <memory>

#include "platform/crypto/Hex.h"

namespace crypto {
namespace {

// Fetching the algorithm on every call costs more than hashing a short text,
// so each is fetched once for the process and never freed.
const EVP_MD* Sha1() {
    static const EVP_MD* md = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    return md;
}

const EVP_MD* Sha256() {
    static const EVP_MD* md = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
    return md;
}

struct CtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_MD_CTX, CtxFree>;

// One context per algorithm and thread: re-initialising a context with the
// digest it already holds keeps its provider state instead of allocating anew.
std::string DigestHex(const EVP_MD* md, CtxPtr& ctx, std::string_view bytes) {
    if (md == nullptr) return {};
    if (!ctx) ctx.reset(EVP_MD_CTX_new());
    if (!ctx) return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestInit_ex2(ctx.get(), md, nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &size) != 1) {
        ctx.reset();  // a context left mid-operation is not reused
        return {};
    }
    return HexEncode(std::string_view(reinterpret_cast<const char*>(digest), size));
}

}  // namespace

std::string Sha1Hex(std::string_view bytes) {
    thread_local CtxPtr ctx;
    return DigestHex(Sha1(), ctx, bytes);
}

std::string Sha256Hex(std::string_view bytes) {
    thread_local CtxPtr ctx;
    return DigestHex(Sha256(), ctx, bytes);
}

}  // namespace crypto
