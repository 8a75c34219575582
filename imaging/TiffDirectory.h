#pragma once

#include <QByteArrayView>

#include <optional>

// Tags this program reads from a TIFF directory.
enum class TiffTag : quint16 {
    BitsPerSample = 258,
    ExifOrientation = 274,   // TIFF calls it Orientation, the name of our own type
    PlanarConfiguration = 284,
};

// The first value of a SHORT or LONG field in the first directory of the
// TIFF data in tiff (a TIFF file, or the body of an Exif block). Nothing
// when the data is not TIFF, the field is absent or of another type, or any
// part of it lies outside tiff.
std::optional<quint32> tiffFieldValue(QByteArrayView tiff, TiffTag tag);
