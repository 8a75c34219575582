#pragma once

#include "imaging/Failure.h"
#include "settings/Options.h"

#include <QByteArray>
#include <QColorSpace>
#include <QSize>

#include <memory>

// A source's EXIF, XMP and IPTC data as read by the metadata library.
struct MetadataBlocks;

// What an output takes from its source beyond the pixels.
struct SourceMetadata {
    QByteArray iccProfile;   // the embedded colour profile, byte for byte; empty when none
    // What is kept of EXIF, XMP and IPTC, already without the embedded
    // thumbnail (it would show the picture without its watermark) and with
    // Orientation 1 (the pixels are turned upright); null when nothing is.
    std::shared_ptr<const MetadataBlocks> blocks;
    QSize dotsPerMeter;      // the resolution (x, y) the kept EXIF declares; empty when none
    Failure damage;          // why the metadata could not be read; then no block is kept

    bool carriesAnything() const { return !iccProfile.isEmpty() || blocks != nullptr; }
};

// The colour profile and, as choice says, the metadata of a picture file
// of format ("jpeg", "png", "tiff"; other formats hold none). Damaged
// metadata is noted only when some was to be kept.
SourceMetadata readSourceMetadata(const QByteArray& file, const QByteArray& format, MetadataChoice choice);

// The colour space of a picture with iccProfile, which the preview converts
// to sRGB for display; invalid when there is nothing to convert (no
// profile, an sRGB one, or one Qt cannot use).
QColorSpace colourSpaceShownAsSrgb(const QByteArray& iccProfile);

// Whether an output of encoder ("jpeg", "png", ...) can hold what a
// source carries.
bool holdsMetadata(const QByteArray& encoder);

// Puts source's colour profile and metadata into encoded, a complete
// picture file made by encoder, with its pixel dimensions set to size; a
// JPEG's encoder writes the profile itself. Returns why the source's
// metadata is not in it (damaged in the source, or refused on the way);
// then encoded holds at most the profile. An output that holds no metadata
// (gif, bmp), or a source that carries none, is left as it was.
Failure addSourceMetadata(QByteArray& encoded, const QByteArray& encoder, const SourceMetadata& source, QSize size);

// Prepares the metadata library for use on several threads at once. Called
// once by preparePictureProcess; the functions above call it too.
void prepareMetadataLibrary();
