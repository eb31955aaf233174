#pragma once
// Creating the app's own directories (data, logs), parents included.

#include <sys/types.h>

#include <string>

#include "platform/Error.h"

// Like "mkdir -p" with `mode` for every directory it creates; directories that
// already exist are left as they are. Fails when a component exists and is not
// a directory.
Result<void> MakeDirectories(const std::string& path, mode_t mode);
