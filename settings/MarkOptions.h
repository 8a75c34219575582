#pragma once

#include "settings/Names.h"
#include "settings/Options.h"
#include "settings/Settings.h"

#include <QString>
#include <QStringList>

#include <optional>

// The ranges of the watermark's size and place options, as the dialog,
// the options file and lumo-batch accept them; all take one decimal.
inline constexpr double lowestTextHeight = 0.5;     // % of the shorter side
inline constexpr double highestTextHeight = 50;
inline constexpr double defaultTextHeight = 5;      // offered when a relative size is first chosen
inline constexpr double highestMargin = 50;         // % of the shorter side
inline constexpr double highestRotation = 180;      // degrees either way
inline constexpr double highestTileSpacing = 500;   // % of the mark's size

// The nine cells of the watermark's grid by name, as lumo-batch, the
// options file and presets write them. Four are the record's placements;
// the other five are the options' places.
struct MarkPosition {
    const char* name;
    MarkPlace place;
    Placement alignment;   // the record's code when place is Record
};

inline constexpr MarkPosition markPositions[] = {
    {"top-left", MarkPlace::Record, placementTopLeft},
    {"top", MarkPlace::Top, placementTopLeft},
    {"top-right", MarkPlace::TopRight, placementTopLeft},
    {"left", MarkPlace::Left, placementTopLeft},
    {"center", MarkPlace::Record, placementCentre},
    {"right", MarkPlace::Right, placementTopLeft},
    {"bottom-left", MarkPlace::BottomLeft, placementTopLeft},
    {"bottom", MarkPlace::Record, placementBottomCentre},
    {"bottom-right", MarkPlace::Record, placementBottomRight},
};

QStringList markPositionNames();

// Case does not matter.
const MarkPosition* markPositionNamed(const QString& name);

// Puts the mark in position's cell: one of the record's placements goes
// into the record and leaves the options' place to it.
void applyMarkPosition(const MarkPosition& position, Settings& settings, Options& options);

// The name of the options' place; "record" when the record decides.
QString markPlaceName(MarkPlace place);
std::optional<MarkPlace> markPlaceNamed(const QString& name);

// A decimal number written with a point, rounded to one decimal; none for
// anything else (also for infinities and not-a-number).
std::optional<double> readTenths(const QString& text);

// A number with one decimal as the options file and messages write it.
QString tenthsText(double value);
