/*
 * Checks a typed code: first its length in bytes, both limits included, then each byte, so spaces
 * and accented letters fail.
 */
#include "server/rewards/RewardsInputs.h"

#include <string>

namespace rewards {

bool IsCode(std::string_view code, std::size_t maxLength) {
    if (code.size() < kCodeMinLength || code.size() > maxLength) return false;
    for (char c : code) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool digit = c >= '0' && c <= '9';
        if (!letter && !digit) return false;
    }
    return true;
}

}  // namespace rewards
