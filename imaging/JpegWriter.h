#pragma once

#include "imaging/Failure.h"
#include "settings/Options.h"

#include <QByteArray>
#include <QImage>

class QIODevice;

// libjpeg's limit on either side.
inline constexpr int maxJpegSide = 65500;

// A FormatLimit failure for a picture of size that JPEG cannot hold.
Failure jpegSizeProblem(QSize size);

// Baseline JPEG at quality 1 ... 100, chroma sampled as chroma says,
// standard Huffman tables, at the picture's resolution; with iccProfile,
// when given, as its colour profile. Alpha is dropped.
Failure writeJpeg(const QImage& picture, int quality, ChromaSampling chroma, QIODevice& device,
                  const QByteArray& iccProfile = {});
