#pragma once

#include <QImage>
#include <QString>

class QIODevice;

// libjpeg's limit on either side.
inline constexpr int maxJpegSide = 65500;

// Baseline JPEG, no chroma subsampling (4:4:4), standard Huffman tables.
// Alpha is dropped. Returns an empty text on success, else why it failed.
QString writeJpeg(const QImage& picture, int quality, QIODevice& device);
