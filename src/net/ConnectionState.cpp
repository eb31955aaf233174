/*
 * Looks the shared connection flag up by tag; a missing node or component gives null.
 */
#include "net/ConnectionState.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"

ConnectionState* ConnectionState::Find(const Engine& engine, std::string_view appTag) {
    Node* app = engine.FindWithTag(appTag);
    return app ? app->GetComponent<ConnectionState>() : nullptr;
}
