#pragma once

#include <QString>

#include <string>

// What became of one picture of a run, as --json and --dry-run tell it.
enum class Outcome {
    Converted,
    Failed,
    Skipped,   // --skip-existing: its output is newer than it
    LeftOut,   // not taken: past --limit, or inside a "converted" folder
    Planned,   // --dry-run: would be converted
};

struct PictureRecord {
    std::string source;   // raw bytes, as the file system names it
    std::string output;   // empty when there is none
    Outcome outcome = Outcome::Converted;
    QString reason;       // in the interface language; empty for a plain conversion
    qint64 milliseconds = 0;
};
