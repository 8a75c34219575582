#pragma once

#include "settings/SharedSettings.h"

#include <QString>
#include <QStringList>

// The face the watermark text is drawn in, resolved once per picture (or
// once per batch) before drawing starts.
struct WatermarkFace {
    QString family;
    bool found = false;   // false: no text is drawn
};

// Faces tried in order until the font chooser was first opened.
const QStringList& fallbackFaces();

// Only a family installed under that very name counts (no substitutes).
bool isFontFamilyInstalled(const QString& family);

// Chooser opened: the face named in state.fontFaceName, found or not.
// Otherwise the first installed fallback face.
WatermarkFace resolveWatermarkFace(const FontState& state);

// Until the chooser was opened, the face in use is the fallback face: its
// name is written to state.fontFaceName, for the window to show; when none
// is installed the name is left alone.
void nameFallbackFace(FontState& state);
