/*
 * Checks and looks up what an operator typed, so that the subcommands work with known-good values.
 * The functions turn text into an amount, a chest kind or an account, or just approve it. Where
 * they return an error, the message is ready to print: `what` names the input at fault, and typed
 * text is escaped before it is quoted.
 */
#include "server/admin/AdminInputs.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include <fmt/format.h>

#include "platform/text/Ascii.h"
#include "server/admin/LineText.h"
#include "server/core/Requests.h"

namespace admin {
Result<std::int64_t> ParseAmount(std::string_view text, std::string_view what) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    // The digit test refuses the empty text and a minus sign, which from_chars would accept.
    // Leading zeros pass: "007" is 7.
    bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // 2147483648 still fits the 64-bit value and is caught by kMax; a number too long for 64 bits
    // is caught by `error`.
    if (!digits || error != std::errc() || end != text.data() + text.size() || value > kMax)
        return Fail(fmt::format("{} must be a whole number from 0 to {}, not '{}'", what, kMax, EscapeForLine(text)));
    return value;
}

Result<void> CheckText(std::string_view text, std::string_view what, bool mayBeEmpty) {
    if (text.empty() && !mayBeEmpty) return Fail(fmt::format("{} must not be empty", what));
    if (text.size() > kMaxTextBytes) return Fail(fmt::format("{} is longer than {} bytes", what, kMaxTextBytes));
    if (HasControlCharacter(text)) return Fail(fmt::format("{} must not contain control characters", what));
    return {};
}

const chests::ChestKind* FindChestKind(std::string_view name) {
    for (const chests::ChestKind& kind : chests::ChestKinds()) {
        // Cuts the five letters of "Chest" off the end, so "WoodChest" also matches as "Wood".
        std::string_view word = kind.type.substr(0, kind.type.size() - std::string_view("Chest").size());
        if (ascii::EqualsNoCase(name, kind.type) || ascii::EqualsNoCase(name, word)) return &kind;
    }
    return nullptr;
}

Result<accounts::User> FindAccount(db::Connection& db, std::string_view who) {
    bool byEmail = who.find('@') != std::string_view::npos;
    auto found = byEmail ? accounts::FindByEmail(db, who) : accounts::FindByUserId(db, who);
    // A failed query and an account that does not exist are separate outcomes: the first passes on
    // the database's error, the second is reported by name.
    if (!found) return Failure(found.error());
    if (!*found) return Fail(fmt::format("no account {}", EscapeForLine(who)));
    return std::move(**found);
}

}  // namespace admin
