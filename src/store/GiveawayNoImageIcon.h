#pragma once
// The neutral tile a giveaway card or popup shows while it has no picture of
// its own: before the download ends, when it fails, or without an address.

#include <memory>

#include "platform/ui/Widget.h"

std::shared_ptr<const Image> GiveawayNoImageIcon();
