#pragma once

// The record of a test of the watermark's mark: opaque black text in the
// placement given, at the smallest point size.

#include "settings/Names.h"
#include "settings/Settings.h"

#include <QtGlobal>

#include <cstdint>

inline Settings markSettings(const char* text, std::int32_t alignment = placementTopLeft)
{
    Settings settings{};
    settings.textAlpha = 255;
    settings.fontSize = 10;
    settings.alignment = alignment;
    if (!storeSettingsText(settings.watermarkText, text))
        qFatal("test text does not fit");
    return settings;
}
