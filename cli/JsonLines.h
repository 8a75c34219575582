#pragma once

#include "cli/PictureRecord.h"

#include <QString>

// --json writes one object a line (JSON Lines): one per picture, then the
// summary. File names are raw bytes; one that is not UTF-8 is given with
// its bad bytes as U+FFFD, and in full in "source_base64" or
// "output_base64", so that every line is valid JSON and no name is lost.
QString pictureJsonLine(const PictureRecord& record);

struct RunCounts {
    int converted = 0;
    int failed = 0;
    int skipped = 0;
    int leftOut = 0;
    int planned = 0;

    int pictures() const { return converted + failed + skipped + leftOut + planned; }
};

QString summaryJsonLine(const RunCounts& counts, int exitStatus);
