#pragma once

#include "cli/MarkLookOptions.h"
#include "settings/Names.h"
#include "settings/Settings.h"

#include <QByteArrayList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// A numeric option and the settings field it sets, with the range the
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

struct NumberEdit {
    const NumberOption* option;
    int value;
};

// What the command line asked for. Settings options are kept apart from
// the settings themselves because they apply after a --settings file,
// wherever they stand on the line.
struct BatchOptions {
    bool help = false;
    bool version = false;
    QByteArray source;                 // as given: a path need not be valid UTF-8
    std::optional<QString> settingsFile;   // none: start from the window's defaults
    std::vector<NumberEdit> numbers;   // in command-line order, so the last one wins
    std::optional<QSize> size;
    std::optional<QString> text;
    std::optional<std::uint32_t> textColor;   // 0x00BBGGRR
    std::optional<Placement> alignment;
    std::optional<QString> outputType;        // one of outputTypeNames
    QString fontFace;                  // empty: the fallback faces
    bool overwrite = false;
    bool quiet = false;
    bool noWait = false;               // another batch writing into the folder ends the run
    int jobs = 0;                      // 0: one per core
    int memoryMegabytes = 0;           // 0: the default budget
    int limit = 0;                     // most pictures taken from one folder; 0: every one
    bool recursive = false;            // every folder of the tree under SOURCE
    QString outputFolder;              // empty: a "converted" folder beside each folder's pictures
    std::optional<QString> listFile;   // --from: the pictures listed there instead of SOURCE; "-" standard input
    bool nulSeparated = false;         // -0: the list's entries end in NUL, not in a newline
    bool skipExisting = false;         // leave outputs newer than their pictures
    bool dryRun = false;               // say what would be written, write nothing
    bool json = false;                 // JSON Lines on standard output
    std::vector<LookEdit> lookEdits;   // the mark's look and logo, in command-line order
};

struct ParsedOptions {
    BatchOptions options;
    QString error;   // empty when the line made sense
};

// arguments[0] is the program; a missing SOURCE is an error unless --help
// or --version was asked for. Option values are read as UTF-8.
ParsedOptions parseBatchOptions(const QByteArrayList& arguments);

// The names of placementNames, in its order, for messages that list them.
QStringList placementNameList();

// Empty when value lies in the option's range; otherwise the message, under label.
QString rangeError(const QString& label, int value, int minimum, int maximum);
