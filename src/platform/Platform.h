#pragma once
// The seam between the application and the machine. The engine is handed one
// Platform at start and components reach the services through it; unit tests
// build one from fakes.

#include "platform/ads/AdMediation.h"
#include "platform/ads/BannerAds.h"
#include "platform/device/Device.h"
#include "platform/http/Http.h"
#include "platform/log/Log.h"
#include "platform/pictures/Pictures.h"
#include "platform/settings/Settings.h"
#include "platform/storage/FileWriter.h"
#include "platform/storage/Storage.h"
#include "platform/time/Clock.h"
#include "platform/time/Culture.h"

struct Platform {
    Clock& clock;
    Http& http;
    Pictures& pictures;
    Storage& storage;  // reads at launch; every write goes through fileWriter
    FileWriter& fileWriter;
    Device& device;
    AdMediation& adMediation;
    BannerAds& bannerAds;
    Log& log;
    Culture& culture;
    const Settings& settings;
};
