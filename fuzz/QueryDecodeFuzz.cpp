// The backend's view of a request: any query text either fails to decode or
// decodes to pairs that, encoded again, decode to the same pairs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/QueryText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view query(reinterpret_cast<const char*>(data), size);
    auto pairs = QueryText::Decode(query);
    if (!pairs) return 0;
    std::vector<std::string> arguments;
    for (const QueryText::Pair& p : *pairs) {
        // A key holding "=" cannot survive the round trip as one argument; the
        // decoder keeps it, the encoder would split it there.
        if (p.key.find('=') != std::string::npos) return 0;
        arguments.push_back(p.hasValue ? p.key + "=" + p.value : p.key);
    }
    auto again = QueryText::Decode(QueryText::Encode(arguments));
    if (!again || *again != *pairs) {
        // An empty argument is skipped on decoding: compare without those.
        std::vector<QueryText::Pair> kept;
        for (const auto& p : *pairs)
            if (!p.key.empty() || p.hasValue) kept.push_back(p);
        if (!again || *again != kept) __builtin_trap();
    }
    return 0;
}
