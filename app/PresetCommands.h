#pragma once

#include "settings/Preset.h"

class QGroupBox;
class QString;
class QWidget;

// The window's choices as a preset holds them: the record, the watermark's
// face once the font chooser was opened (else the fallback faces), the options.
PresetChoices windowPresetChoices();

// Puts choices into the shared settings, face and options, and shows them in
// mainWindow's controls and its advanced dialog; asks for a preview.
void applyPresetToWindow(QWidget& mainWindow, const PresetChoices& choices);

// Writes the window's choices to path; false when the file could not be written.
bool savePresetFile(const QString& path);

// Reads the preset at path into the window; the problem, worded for the user,
// when it cannot be read or holds a value it cannot take (then nothing changes).
QString loadPresetFile(QWidget& mainWindow, const QString& path);

// The advanced dialog's Save preset… and Load preset… buttons.
QGroupBox* buildPresetGroup(QWidget& mainWindow);
