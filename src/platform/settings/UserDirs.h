#pragma once
// Per-user base directories (XDG base directory rules): the variable's value
// when it holds an absolute path, else the fallback under the home directory.

#include <string>
#include <string_view>

// UserBaseDir("XDG_DATA_HOME", ".local/share") -> "/home/ann/.local/share".
// Empty when neither the variable nor a home directory is known.
std::string UserBaseDir(const char* xdgVariable, std::string_view underHome);

// The same, with "quillmark" appended: the app's own folder in that base.
std::string UserAppDir(const char* xdgVariable, std::string_view underHome);
