#pragma once
// The neutral picture of a listing whose own picture is not shown: no
// address, or a download that failed. Drawn once in code and shared.

#include <memory>

#include "platform/ui/Widget.h"

std::shared_ptr<const Image> NoListingIcon();
