#pragma once
// The flat "key:value,key:value" text that login and registration answer with.
//
// The client finds each value by the first occurrence of its key's characters
// anywhere in the text, so the order is chosen: "coins" comes before every key
// it is a prefix of ("coinsEarned", "coinsSpent", "coinsPerReferral"), and the
// values the server controls (hex ids, numbers) come before the texts the user
// typed, which could otherwise hold a later key's characters.

#include <string>
#include <string_view>

#include "server/ServerSettings.h"
#include "server/core/Accounts.h"

namespace account {

std::string AccountText(const accounts::User& user, std::string_view token, const EconomySettings& economy);

}  // namespace account
