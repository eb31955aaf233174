/*
 * Returns the version text that the build supplies as QM_VERSION.
 */
#include "app/Version.h"

const char* QuillmarkVersion() { return QM_VERSION; }
