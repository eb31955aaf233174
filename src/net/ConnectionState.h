#pragma once
// Whether the backend can be reached, as the request runners have seen it:
// down once an exchange with it failed at the transport level (no HTTP answer
// at all), up again with the next one that got any answer. It lives on the
// application's node; the runners report to it and the pages' connection
// notice reads it.

#include <string_view>

#include "platform/engine/Component.h"

class Engine;

class ConnectionState final : public Component {
    QM_COMPONENT(ConnectionState)
public:
    void ReportFailure() { down_ = true; }
    void ReportSuccess() { down_ = false; }
    bool down() const { return down_; }

    // The one on the node tagged `appTag`, or null.
    static ConnectionState* Find(const Engine& engine, std::string_view appTag = "Controller");

private:
    bool down_ = false;
};
