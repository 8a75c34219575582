#pragma once

#include <QByteArrayView>

#include <optional>

// Tags this program reads from a TIFF directory.
enum class TiffTag : quint16 {
    ImageWidth = 256,
    ImageLength = 257,
    BitsPerSample = 258,
    ExifOrientation = 274,   // TIFF calls it Orientation, the name of our own type
    PlanarConfiguration = 284,
};

// The first value of a SHORT or LONG field in the first directory of the
// TIFF data in tiff (a TIFF file, or the body of an Exif block). Nothing
// when the data is not TIFF, the field is absent or of another type, or any
// part of it lies outside tiff.
std::optional<quint32> tiffFieldValue(QByteArrayView tiff, TiffTag tag);

// Where the first directory starts, from the first 8 bytes of a TIFF.
std::optional<quint32> tiffDirectoryOffset(QByteArrayView tiff);

// As tiffFieldValue, for a first directory read apart from the rest of the
// file (a TIFF written in one pass puts it after the pixels): header is the
// file's first 8 bytes, directory the bytes from the directory's offset on.
// Values kept elsewhere in the file are not found.
std::optional<quint32> tiffDirectoryFieldValue(QByteArrayView header, QByteArrayView directory, TiffTag tag);
