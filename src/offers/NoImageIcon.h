#pragma once
// The placeholder icon of an offer whose picture is not shown: a GIF, no
// address, or a download that failed. Drawn once in code, shared by every
// card and popup that shows it.

#include <memory>

#include "platform/ui/Widget.h"

inline constexpr int kNoImageIconSize = 64;

std::shared_ptr<const Image> NoImageIcon();
