/*
 * Holds one constant row per chest kind and finds rows by type text. The pointers to members name
 * Controller fields without being tied to a Controller, so callers apply them to their own:
 * c.*(kind->count) reads woodChests for "WoodChest". The table has static storage, so the span and
 * the pointers handed out stay valid while the program runs.
 */
#include "rewards/ChestKinds.h"

#include <array>

#include "core/Controller.h"

namespace {

// The values follow the field order of ChestKind, and moving a row changes the order that users of
// ChestKinds() see.
const std::array<ChestKind, 5> kKinds{{
    {"WoodChest", "Wood", "Wood Chest", &Controller::woodChests, &Controller::woodChestData, &Controller::iconWoodChest,
     "Get a Wood Chest", "Unlock Wood Chest (",
     "A sturdy box of oak. It holds a handful of coins, and now and then a little more."},
    {"IronChest", "Iron", "Iron Chest", &Controller::ironChests, &Controller::ironChestData, &Controller::iconIronChest,
     "Get an Iron Chest", "Unlock Iron Chest (",
     "Riveted and heavy. Every prize inside is worth more than a Wood Chest's."},
    {"BronzeChest", "Bronze", "Bronze Chest", &Controller::bronzeChests, &Controller::bronzeChestData,
     &Controller::iconBronzeChest, "Get a Bronze Chest", "Unlock Bronze Chest (",
     "Warm bronze with a heavy clasp. Its best prize is a thousand coins."},
    {"SilverChest", "Silver", "Silver Chest", &Controller::silverChests, &Controller::silverChestData,
     &Controller::iconSilverChest, "Get a Silver Chest", "Unlock Silver Chest (",
     "Polished silver that rarely drops. It holds hoards of hundreds of coins."},
    {"GoldChest", "Gold", "Gold Chest", &Controller::goldChests, &Controller::goldChestData, &Controller::iconGoldChest,
     "Get a Gold Chest", "Unlock Gold Chest (", "The rarest chest of all, with the biggest prizes. Open it and see."},
}};

}  // namespace

std::span<const ChestKind> ChestKinds() {
    return kKinds;
}

// The comparison respects case, so "woodchest" finds nothing; callers have to handle null.
const ChestKind* FindChestKind(std::string_view type) {
    for (const ChestKind& k : kKinds)
        if (k.type == type) return &k;
    return nullptr;
}
