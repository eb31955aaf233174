/*
 * Keeps one handler slot per intent, indexed by the id's number; a second Add for an id replaces
 * the first.
 */
#include "server/Module.h"

std::string IntentCall::Text(std::string_view key) const {
    auto found = value(key);
    return found ? std::string(*found) : std::string();
}

void IntentTable::Add(Intents::Id id, IntentHandler handler) {
    handlers_[static_cast<std::size_t>(id)] = std::move(handler);
}

// An unfilled slot is reported as null, so callers must check before invoking.
const IntentHandler* IntentTable::Find(Intents::Id id) const {
    const IntentHandler& handler = handlers_[static_cast<std::size_t>(id)];
    return handler ? &handler : nullptr;
}
