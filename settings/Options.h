#pragma once

#include <QString>
#include "settings/MarkLogo.h"
#include "settings/MarkStyle.h"

// Choices beyond the window's fixed settings record. They live in their own
// readable file and persist across runs; every default gives the output the
// record alone gives.

// What an output keeps of the source's EXIF, XMP and IPTC data.
enum class MetadataChoice {
    Keep,         // all of it, updated to the new picture
    NoLocation,   // all but GPS data
    None,
};

// JPEG chroma sampling.
enum class ChromaSampling {
    Full,   // 4:4:4
    Half,   // 4:2:0
};

// The cells of the 3 x 3 grid the watermark is placed on that the record's
// four placements do not name. Record: the record's placement decides.
enum class MarkPlace {
    Record,
    Top,
    TopRight,
    Left,
    Right,
    BottomLeft,
};

struct Options {
    MetadataChoice metadata = MetadataChoice::Keep;
    int jpegQuality = 100;   // 1 ... 100
    ChromaSampling chroma = ChromaSampling::Full;

    // Size and place of the watermark. At these defaults the record's point
    // size and placement decide, and the text is drawn as it always was.
    double textHeight = 0;       // % of the output's shorter side, 0.5 ... 50; 0: the record's size
    MarkPlace place = MarkPlace::Record;
    double marginX = 0;          // % of the output's shorter side, 0 ... 50
    double marginY = 0;
    double rotation = 0;         // degrees about the mark's centre, -180 ... 180
    bool tile = false;           // the mark repeated over the whole picture
    double tileSpacing = 50;     // gap between tiles, % of the mark's size, 0 ... 500

    // The watermark text with its line breaks, as typed in the advanced
    // dialog (see WatermarkText.h); empty: the record's one-line text.
    QString textLines;
    // The mark's look (outline, shadow, box) and its logo; all off by default.
    MarkStyle style;
    MarkLogo logo;

    bool operator==(const Options&) const = default;
};
