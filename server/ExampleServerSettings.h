#pragma once

// The shipped server.example.toml, built in: the values used when no settings
// file is given and none exists at the default location.
const char* ExampleServerSettingsText();
