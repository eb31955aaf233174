#pragma once
// Creating the app's own directories (data, logs), parents included, and
// keeping what the app owns private.

#include <sys/types.h>

#include <string>

#include "platform/Error.h"

// Like "mkdir -p" with `mode` for every directory it creates; directories that
// already exist are left as they are. Fails when a component exists and is not
// a directory.
Result<void> MakeDirectories(const std::string& path, mode_t mode);

// Sets the mode of the open file or directory `fd` to `mode` when it belongs
// to this user and differs; something another user owns is left as it is.
// Working on the descriptor, never on a path, keeps a link swapped in
// meanwhile from redirecting the change. `path` is for the message only.
Result<void> TightenIfOwned(int fd, mode_t mode, const std::string& path);
