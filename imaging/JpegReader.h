#pragma once

#include <QImage>
#include <QString>

struct JpegDecoding {
    QImage image;     // ARGB32, opaque; null on failure
    QString damage;   // why it failed
};

// Decodes a whole JPEG file's bytes at 1/scaleDenominator of its size
// (1, 2, 4 or 8; libjpeg scales in the transform, at little cost). A file
// whose data is cut short or corrupt fails rather than coming back with
// grey where the data was missing.
JpegDecoding readJpeg(const uchar* bytes, qint64 size, int scaleDenominator);
