#pragma once
// The five chest kinds and everything that follows from a chest type text:
// the tab's word, the display name, where the state keeps the count, the
// cached prizes and the icon, the chest page's action texts and description.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/records/ChestInfoCanvasData.h"
#include "platform/ui/Widget.h"

class Controller;

struct ChestKind {
    std::string_view type;         // "WoodChest"
    std::string_view word;         // "Wood", on the chests tab
    std::string_view displayName;  // "Wood Chest"
    std::int32_t Controller::*count;
    std::vector<ChestInfoCanvasData::Datum> Controller::*cachedItems;
    std::shared_ptr<const Image> Controller::*icon;
    std::string_view actionWithoutChest;  // "Get a Wood Chest"
    std::string_view actionPrefix;        // "Unlock Wood Chest (" + count + ")"
    std::string_view description;         // the chest page's text under the name
};

// Wood, Iron, Bronze, Silver, Gold: the order of the chests tab.
std::span<const ChestKind> ChestKinds();
// The kind whose type equals `type` exactly, or null.
const ChestKind* FindChestKind(std::string_view type);
