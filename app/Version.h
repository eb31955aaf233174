/*
 * Declares the version text's accessor, so callers need no QM_VERSION.
 */
#pragma once

const char* QuillmarkVersion();
