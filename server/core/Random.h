#pragma once
// Random values from the operating system's CSPRNG: ids, tokens, salts and
// the prize draws.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Error.h"

// `bytes` random bytes as lowercase hexadecimal text.
Result<std::string> RandomHex(std::size_t bytes);

// `bytes` random bytes.
Result<std::string> RandomBytes(std::size_t bytes);

// A uniform number in [0, bound).
Result<std::uint64_t> RandomBelow(std::uint64_t bound);
