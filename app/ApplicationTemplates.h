#pragma once

#include "core/Templates.h"

// Every page and popup of the application, registered by name in one place.
ApplicationTemplates MakeApplicationTemplates();
