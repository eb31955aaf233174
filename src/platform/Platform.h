#pragma once
// The seam between the application and the machine. The engine is handed one
// Platform at start and components reach the services through it; unit tests
// build one from fakes. Services that later subsystems need (pictures, ad
// SDKs) join this struct with them.

#include "platform/device/Device.h"
#include "platform/http/Http.h"
#include "platform/log/Log.h"
#include "platform/settings/Settings.h"
#include "platform/storage/Storage.h"
#include "platform/time/Clock.h"
#include "platform/time/Culture.h"

struct Platform {
    Clock& clock;
    Http& http;
    Storage& storage;
    Device& device;
    Log& log;
    Culture& culture;
    const Settings& settings;
};
