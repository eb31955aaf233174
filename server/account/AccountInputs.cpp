/*
 * Decides whether a received text may be stored; the e-mail check builds on the storable-text
 * check, the digest check stands alone.
 */
#include "server/account/AccountInputs.h"

#include "net/StringValidator.h"
#include "platform/text/Utf16.h"
#include "server/ServerLog.h"
#include "server/core/Accounts.h"

namespace account {

bool IsStorableText(std::string_view text) {
    // ReplaceInvalid alters ill-formed text, so an unchanged result means it was well formed.
    return accounts::FitsFlatText(text) && !HasControlCharacter(text) && utf16::ReplaceInvalid(text) == text;
}

bool IsEmailAddress(const StringValidator& sv, std::string_view email) {
    return sv.VLength(email, 5, 50) && sv.VContains(email, "@.") && IsStorableText(email);
}

bool IsPasswordDigest(std::string_view digest) {
    if (digest.size() != 64) return false;
    for (char c : digest)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace account
