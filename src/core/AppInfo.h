/*
 * Gives the app's display name and access to its version.
 */
#pragma once

inline constexpr const char* kAppName = "Quillmark";
const char* AppVersion();
