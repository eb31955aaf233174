/*
 * Copies the controller's fields into a save record and reads a stored one back. Load checks that
 * the file exists, reads it and decodes it, and returns nothing at the first step that fails; only
 * a decoding failure renames the file.
 */
#include "core/SaveData.h"

#include "core/Controller.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"

SaveController::SaveController(const Controller& c) {
#define QM_COPY_FROM_CONTROLLER(m) m = c.m;
    // Expands to one assignment per listed field, so a field added to the list is copied too.
    QM_SAVE_CONTROLLER_FIELDS(QM_COPY_FROM_CONTROLLER)
#undef QM_COPY_FROM_CONTROLLER
}

std::optional<SaveController> SaveData::Load(Storage& storage, Log& log) {
    log.Debug(Directory(storage));
    if (!storage.Exists(kFileName)) {
        log.Error("File not found in: " + storage.PathOf(kFileName));
        return std::nullopt;
    }
    auto bytes = storage.Read(kFileName);
    if (!bytes) {
        // Not known to be corrupt: leave it where it is for the next run.
        log.Error("Loading the state failed: " + bytes.error().message);
        return std::nullopt;
    }
    auto record = SaveController::Decode(*bytes);
    if (!record) {
        SetAside(storage, log, kFileName, record.error().message);
        return std::nullopt;
    }
    return std::move(*record);
}

void SaveData::SetAside(Storage& storage, Log& log, std::string_view name, std::string_view reason) {
    const std::string aside = std::string(name) + ".corrupt";
    log.Error(storage.PathOf(name) + " cannot be read: " + std::string(reason) + "; kept as " + storage.PathOf(aside));
    // If the rename fails, the file keeps its name and the failure is logged as well.
    if (auto moved = storage.Rename(name, aside); !moved) log.Error(moved.error().message);
}

std::string SaveData::Directory(const Storage& storage) {
    // Storage names the path of a file only; the directory is what precedes it.
    std::string path = storage.PathOf("/x");
    // Cutting the "x" from "/data/x" leaves "/data/"; the slash then goes too, unless it is the
    // whole path.
    path.resize(path.size() - 1);
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}
