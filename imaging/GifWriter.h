#pragma once

#include "imaging/Failure.h"
#include "imaging/PaletteQuantizer.h"

#include <QImage>

class QIODevice;

inline constexpr int maxGifSide = 65535;

// A FormatLimit failure for a picture of size that GIF cannot hold.
Failure gifSizeProblem(QSize size);

// One frame, quantised to at most 256 colours. Alpha is dropped.
Failure writeGif(const QImage& picture, QIODevice& device);

// One frame of a picture already reduced to its palette.
Failure writeIndexedGif(const IndexedPicture& picture, QIODevice& device);
