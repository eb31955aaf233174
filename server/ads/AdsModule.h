#pragma once
#include "server/Module.h"

// The house ad network: its rewarded video's view sessions and its offerwall page.
ServerModule AdsModule();
