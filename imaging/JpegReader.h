#pragma once

#include "imaging/PictureOrientation.h"

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

struct JpegHeader {
    QSize size;                // as stored; empty on failure
    Orientation orientation;   // from the Exif block, if any
    QString damage;            // why the header could not be read
};

// The size and orientation of a JPEG, from its markers alone.
JpegHeader readJpegHeader(QByteArrayView jpeg);

struct JpegDecoding {
    QImage image;     // ARGB32, opaque, as stored; null on failure
    QString damage;   // why it failed
};

// Decodes jpeg at 1/scaleDenominator of its size (1, 2, 4 or 8; libjpeg
// scales in the transform, at little cost). Data that is cut short or
// corrupt fails rather than coming back with grey where it was missing.
JpegDecoding readJpeg(QByteArrayView jpeg, int scaleDenominator);
