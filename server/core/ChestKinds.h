#pragma once
// The five chest kinds and what tells them apart on the wire and in the
// users table (whose column names are fixed here, never taken from input).

#include <span>
#include <string_view>

namespace chests {

struct ChestKind {
    std::string_view type;         // the client's chest type text, "WoodChest"
    std::string_view displayName;  // "Wood Chest"
    std::string_view offerId;      // the history record's offer id for a prize of the kind
    // Takes one chest of the kind from account ?1 when it has one.
    const char* takeSql;
    // Gives account ?1 one chest of the kind.
    const char* grantSql;
};

std::span<const ChestKind> ChestKinds();

// The kind of that exact chest type text; null for anything else.
const ChestKind* FindChestKind(std::string_view type);

}  // namespace chests
