// The flat-response lookup and the input checks on arbitrary text: the first
// byte gives the key's length, the key follows, the rest is the response text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/StringValidator.h"
#include "platform/text/Utf16.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t keyLength = std::min<std::size_t>(data[0], input.size());
    std::string_view var = input.substr(0, keyLength);
    std::string_view str = input.substr(keyLength);

    StringValidator v("0123456789abcdefghijABCDEFGHIJ0123456789");
    std::string value = v.DecodeVar(str, var);
    // A value stops before the next ",", is well-formed UTF-8 and is never
    // longer than the text it came from.
    if (value.find(',') != std::string::npos) __builtin_trap();
    if (utf16::ReplaceInvalid(value) != value) __builtin_trap();
    if (utf16::Length(value) > utf16::Length(str)) __builtin_trap();

    (void)v.VContains(str, var);
    (void)v.VContainsShort(str, var);
    (void)v.VChar(str, var);
    bool allowed = v.VAllowed(str, var);
    if (!var.empty() && v.VValid(str, 0, 1 << 20, var, "") != allowed) __builtin_trap();
    (void)v.VValid(str, data[0], data[0] * 4, "", var);
    (void)v.StringIsDefined(str);
    (void)v.CalculateSecret({std::string(var), std::string(str)});

    // Cuts take exactly the units asked for.
    std::size_t length = utf16::Length(str);
    std::size_t n = data[0];
    if (utf16::Length(utf16::Prefix(str, n)) != std::min(n, length)) __builtin_trap();
    if (utf16::Length(utf16::Suffix(str, n)) != std::min(n, length)) __builtin_trap();
    if (utf16::ToUtf8(utf16::FromUtf8(str)) != utf16::ReplaceInvalid(str)) __builtin_trap();
    return 0;
}
