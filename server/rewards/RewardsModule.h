/*
 * Declares the factory that builds the rewards module's description.
 */
#pragma once
#include "server/Module.h"

ServerModule RewardsModule();
