#pragma once
// The icons of the five chest kinds: a small pixel picture of a chest in the
// kind's colour, drawn at start instead of shipped as files.

#include <memory>
#include <string_view>

#include "platform/ui/Widget.h"

inline constexpr int kChestIconSize = 64;

// A kChestIconSize x kChestIconSize RGBA chest for "WoodChest", "IronChest", "BronzeChest",
// "SilverChest" or "GoldChest"; null for any other type.
std::shared_ptr<const Image> MakeChestIcon(std::string_view chestType);
