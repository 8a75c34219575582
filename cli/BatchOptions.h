#pragma once

#include "cli/MarkLookOptions.h"
#include "settings/ChoiceNames.h"
#include "settings/MarkOptions.h"
#include "settings/Names.h"
#include "settings/Options.h"
#include "settings/Settings.h"

#include <QByteArrayList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

struct NumberEdit {
    const NumberOption* option;
    int value;
};

// The watermark's size and place as the command line set them; none: as
// the options have them.
struct MarkEdits {
    std::optional<double> textHeight;
    const MarkPosition* position = nullptr;
    std::optional<double> marginX;
    std::optional<double> marginY;
    std::optional<double> rotation;
    std::optional<double> tileSpacing;
};

// What the command line asked for. Settings options are kept apart from
// the settings themselves because they apply after a --settings file and
// a --preset file, wherever they stand on the line.
struct BatchOptions {
    bool help = false;
    bool version = false;
    QByteArray source;                 // as given: a path need not be valid UTF-8
    std::optional<QString> settingsFile;   // none: start from the window's defaults
    std::optional<QString> presetFile;     // applied after the settings file
    std::vector<NumberEdit> numbers;   // in command-line order, so the last one wins
    std::optional<QSize> size;
    std::optional<QString> text;
    std::optional<std::uint32_t> textColor;   // 0x00BBGGRR
    std::optional<Placement> alignment;
    std::optional<QString> outputType;        // one of outputTypeNames
    QString fontFace;                  // empty: the fallback faces
    std::optional<MetadataChoice> metadata;
    std::optional<int> jpegQuality;
    std::optional<ChromaSampling> chroma;
    MarkEdits mark;
    bool tile = false;                 // the mark repeated over the whole picture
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

// Empty when value lies in the option's range; otherwise the message, under label.
QString rangeError(const QString& label, int value, int minimum, int maximum);
