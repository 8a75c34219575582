#pragma once

#include "settings/Options.h"
#include "settings/Settings.h"

#include <QByteArray>
#include <QString>

// Every choice that decides how an output looks, as a preset file keeps it.
struct PresetChoices {
    Settings settings{};
    QString fontFace;   // empty: the fallback faces
    Options options;
};

// The preset text of choices: group [window] holds the main window's
// choices (the source is not one of them), keyed by lumo-batch's option
// names without their dashes; the option groups follow, keyed as in the
// options file.
QByteArray presetText(const PresetChoices& choices);

// Reads a preset's keys over choices: a key it does not hold leaves its
// choice as it was; keys it does not know are passed over, so a preset of
// a later version still loads. An unchanged type becomes the "Unchanged" of
// the interface language, as the window keeps it. Returns the first value
// that is not valid for its key, worded for the user under label (the
// file's name), and then leaves choices untouched; empty when all applied.
QString applyPreset(const QByteArray& text, const QString& label, PresetChoices& choices);
