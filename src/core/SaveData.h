#pragma once
// Writes and reads the save file "/data.bin" through the save record. The file
// holds the session token: it is written to the private data directory only.

#include <optional>
#include <string>
#include <string_view>

#include "core/SaveController.h"

class Controller;
class Log;
class Storage;

class SaveData {
public:
    static constexpr std::string_view kFileName = "/data.bin";

    // Writes "/data.bin" from the controller's current values; a failure is
    // logged with its reason and the app goes on. True when the file was written.
    static bool Save(const Controller& scriptController);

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
