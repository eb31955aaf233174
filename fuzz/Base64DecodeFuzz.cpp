// Strict Base64: a text decodes exactly when it is the encoding of what it
// decodes to, and every byte string comes back from its own encoding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/StringValidator.h"
#include "platform/crypto/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);

    auto decoded = crypto::Base64Decode(input);
    if (decoded.has_value()) {
        if (crypto::Base64Encode(*decoded) != input) __builtin_trap();
    } else if (decoded.error().message.empty()) {
        __builtin_trap();
    }

    auto back = crypto::Base64Decode(crypto::Base64Encode(input));
    if (!back.has_value() || *back != input) __builtin_trap();

    StringValidator v("0123456789abcdefghijABCDEFGHIJ0123456789");
    if (v.Base64Decode(input).has_value() != decoded.has_value()) __builtin_trap();
    return 0;
}
