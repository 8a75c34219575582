#pragma once

#include "settings/Names.h"
#include "settings/Settings.h"
#include "settings/UiText.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string_view>

// The record's choices by name, as lumo-batch's options and preset files
// write them. A preset's key is the option's name without its dashes.

// A numeric choice and the settings field it sets, with the range the
// window's controls allow.
struct NumberOption {
    const char* name;
    std::int32_t Settings::*field;
    int minimum;
    int maximum;
};

inline constexpr NumberOption numberOptions[] = {
    {"--red", &Settings::redAdjust, -50, 50},
    {"--green", &Settings::greenAdjust, -50, 50},
    {"--blue", &Settings::blueAdjust, -50, 50},
    {"--brightness", &Settings::brightnessAdjust, -50, 50},
    {"--font-size", &Settings::fontSize, 8, 72},
    {"--opacity", &Settings::textAlpha, 0, 255},
};

// Each side of --size; the encoders cannot go further anyway.
inline constexpr int largestSide = 65535;

// The placements by name, as --placement takes them.
struct PlacementName {
    Placement code;
    const char* name;
};

inline constexpr PlacementName placementNames[] = {
    {placementTopLeft, "top-left"},
    {placementCentre, "center"},
    {placementBottomCentre, "bottom-center"},
    {placementBottomRight, "bottom-right"},
};
inline const QString unchangedTypeName = QStringLiteral("unchanged");
inline const QStringList outputTypeNames = {unchangedTypeName, "jpg", "gif", "png", "bmp", "tiff"};

// The names of placementNames, in its order, for messages that list them.
inline QStringList placementNameList()
{
    QStringList names;
    for (const PlacementName& placement : placementNames)
        names << QLatin1String(placement.name);
    return names;
}

// A record saved by the window under the other language says "Unchanged"
// in that language; taken literally it would become a file extension.
inline bool isUnchangedInEitherLanguage(std::string_view type)
{
    return type == lookupTextIn(textUnchanged, true) || type == lookupTextIn(textUnchanged, false);
}
