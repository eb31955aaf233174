/*
 * Returns the version string that the build supplies as QM_VERSION.
 */
#include "core/AppInfo.h"

const char* AppVersion() { return QM_VERSION; }
