#pragma once

#include "settings/Options.h"
#include "settings/Settings.h"

#include <functional>
#include <string>

// The face the watermark is drawn in, beside the record and never stored.
struct FontState {
    std::string fontFaceName;     // UTF-8 face name shown in the window
    bool chooserOpened = false;   // once the font chooser was opened, the named face is used
};

// The process-wide record, options and font state, shared by the window and the worker.
// Every access goes through these functions under one lock, so a reader always
// sees one consistent copy.
Settings settingsSnapshot();
void updateSettings(const std::function<void(Settings&)>& edit);

Options optionsSnapshot();
void updateOptions(const std::function<void(Options&)>& edit);

FontState fontStateSnapshot();
void updateFontState(const std::function<void(FontState&)>& edit);
