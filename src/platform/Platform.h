#pragma once
// The seam between the application and the machine. The engine is handed one
// Platform at start and components reach the services through it; unit tests
// build one from fakes. Services that later subsystems need (HTTP, pictures,
// ad SDKs, culture) join this struct with them.

#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/settings/Settings.h"
#include "platform/storage/Storage.h"
#include "platform/time/Clock.h"

struct Platform {
    Clock& clock;
    Storage& storage;
    Device& device;
    Log& log;
    const Settings& settings;
};
