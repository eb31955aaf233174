// Bytes as a save file: decoding must fail cleanly or give a record that
// survives its own encoding unchanged.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/SaveController.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto record = SaveController::Decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!record) return 0;
    auto again = SaveController::Decode(record->Encode());
    if (!again || !(*again == *record)) __builtin_trap();
    return 0;
}
