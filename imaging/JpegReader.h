#pragma once

#include <QImage>
#include <QString>

class QIODevice;

struct JpegDecoding {
    QImage image;     // ARGB32, opaque; null on failure
    QString damage;   // why it failed
};

// Decodes the JPEG that device holds from its current position, at
// 1/scaleDenominator of its size (1, 2, 4 or 8; libjpeg scales in the
// transform, at little cost). A file whose data is cut short or corrupt
// fails rather than coming back with grey where the data was missing.
JpegDecoding readJpeg(QIODevice& device, int scaleDenominator);
