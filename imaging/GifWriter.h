#pragma once

#include "imaging/PaletteQuantizer.h"

#include <QImage>
#include <QString>

class QIODevice;

inline constexpr int maxGifSide = 65535;

// One frame, quantised to at most 256 colours. Alpha is dropped.
// Returns an empty text on success, else why it failed.
QString writeGif(const QImage& picture, QIODevice& device);

// One frame of a picture already reduced to its palette.
QString writeIndexedGif(const IndexedPicture& picture, QIODevice& device);
