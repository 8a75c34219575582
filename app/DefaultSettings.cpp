/*
 * Resets the shared settings to their defaults, handing applyDefaults the current working
 * directory text.
 */
#include "app/DefaultSettings.h"

#include "app/WorkingFolder.h"
#include "settings/SharedSettings.h"

#include <string>

void applyDefaultSettings()
{
    const std::string currentDirectory = currentDirectoryText();
    updateSettings([&](Settings& settings) { applyDefaults(settings, currentDirectory); });
}
