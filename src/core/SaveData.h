#pragma once
// Reads the save file "/data.bin" through the save record (the controller
// writes it from a SaveController of its current values). The file
// holds the session token: it is written to the private data directory only.

#include <optional>
#include <string>
#include <string_view>

#include "core/SaveController.h"

class Log;
class Storage;

class SaveData {
public:
    static constexpr std::string_view kFileName = "/data.bin";

    // The stored record, or nothing when the file is missing, unreadable or
    // cannot be decoded; an undecodable file is set aside (see SetAside).
    static std::optional<SaveController> Load(Storage& storage, Log& log);

    // A file that exists but cannot be decoded: logs why (never its content),
    // keeps it beside as "<name>.corrupt" for a later look, and so lets the
    // next save write a good file in its place.
    static void SetAside(Storage& storage, Log& log, std::string_view name, std::string_view reason);

    // The private data directory, as log lines show it.
    static std::string Directory(const Storage& storage);
};
