#include "server/core/ChestKinds.h"

#include <array>

namespace chests {
namespace {

// The column is spelled out per kind so no SQL is ever put together from what
// a request sends. The take is a conditional UPDATE: two opens racing for the
// last chest cannot both get it.
constexpr std::array<ChestKind, 5> kKinds{{
    {"WoodChest", "Wood Chest", "quillmark_woodchest",
     "UPDATE users SET wood_chests = wood_chests - 1 WHERE id = ?1 AND wood_chests > 0",
     "UPDATE users SET wood_chests = wood_chests + 1 WHERE id = ?1"},
    {"IronChest", "Iron Chest", "quillmark_ironchest",
     "UPDATE users SET iron_chests = iron_chests - 1 WHERE id = ?1 AND iron_chests > 0",
     "UPDATE users SET iron_chests = iron_chests + 1 WHERE id = ?1"},
    {"BronzeChest", "Bronze Chest", "quillmark_bronzechest",
     "UPDATE users SET bronze_chests = bronze_chests - 1 WHERE id = ?1 AND bronze_chests > 0",
     "UPDATE users SET bronze_chests = bronze_chests + 1 WHERE id = ?1"},
    {"SilverChest", "Silver Chest", "quillmark_silverchest",
     "UPDATE users SET silver_chests = silver_chests - 1 WHERE id = ?1 AND silver_chests > 0",
     "UPDATE users SET silver_chests = silver_chests + 1 WHERE id = ?1"},
    {"GoldChest", "Gold Chest", "quillmark_goldchest",
     "UPDATE users SET gold_chests = gold_chests - 1 WHERE id = ?1 AND gold_chests > 0",
     "UPDATE users SET gold_chests = gold_chests + 1 WHERE id = ?1"},
}};

}  // namespace

std::span<const ChestKind> ChestKinds() {
    return kKinds;
}

const ChestKind* FindChestKind(std::string_view type) {
    for (const ChestKind& kind : kKinds)
        if (kind.type == type) return &kind;
    return nullptr;
}

}  // namespace chests
