#pragma once

// The settings and face pictures are converted with by default, in English,
// for an output of the given size (empty: the source's own size).

#include "imaging/WatermarkFace.h"
#include "settings/SharedSettings.h"
#include "settings/UiText.h"

#include <QSize>

inline Settings defaultSettings(QSize output)
{
    Settings settings{};
    uiEnglish = 1;
    applyDefaults(settings, "/");
    settings.sameAsSource = output.isEmpty() ? 1 : 0;
    settings.destWidth = output.width();
    settings.destHeight = output.height();
    return settings;
}

inline WatermarkFace defaultFace()
{
    FontState state;
    return resolveWatermarkFace(state);
}
