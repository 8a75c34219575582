#pragma once

#include "settings/Settings.h"

#include <QString>

inline const QString settingsFileName = QStringLiteral("settings.dat");

// Reads up to 3120 bytes of the file over the record; a shorter file replaces
// only the bytes it has. Applies the defaults when the file cannot be opened.
// Returns whether the file was read.
bool loadSettings(Settings& settings, std::string_view currentDirectory,
                  const QString& path = settingsFileName);

// Writes the record through a temporary file in the same folder that is
// renamed over the old one, so a failed write never loses the previous file.
bool saveSettings(const Settings& settings, const QString& path = settingsFileName);
