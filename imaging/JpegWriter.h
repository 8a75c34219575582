#pragma once

#include "imaging/Failure.h"

#include <QImage>

class QIODevice;

// libjpeg's limit on either side.
inline constexpr int maxJpegSide = 65500;

// A FormatLimit failure for a picture of size that JPEG cannot hold.
Failure jpegSizeProblem(QSize size);

// Baseline JPEG, no chroma subsampling (4:4:4), standard Huffman tables.
// Alpha is dropped.
Failure writeJpeg(const QImage& picture, int quality, QIODevice& device);
