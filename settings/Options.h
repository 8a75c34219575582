#pragma once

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

struct Options {
    MetadataChoice metadata = MetadataChoice::Keep;
    int jpegQuality = 100;   // 1 ... 100
    ChromaSampling chroma = ChromaSampling::Full;

    bool operator==(const Options&) const = default;
};
