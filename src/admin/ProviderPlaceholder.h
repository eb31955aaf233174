#pragma once
// The neutral tile a provider icon shows until its picture arrives, and for
// good when the picture cannot be loaded. Drawn once, shared by every row.

#include <memory>

#include "platform/ui/Widget.h"

std::shared_ptr<const Image> ProviderPlaceholder();
