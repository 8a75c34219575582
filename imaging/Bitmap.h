#pragma once

#include <QImage>
#include <QtGlobal>

// The largest picture this program holds in memory: 2^28 pixels, and never a
// pixel buffer above 1 GiB. Checked before anything is allocated.
inline constexpr qint64 maxPicturePixels = qint64(1) << 28;
inline constexpr qint64 maxPictureBytes = qint64(1) << 30;

// 96 dots per inch, the resolution at which font points become pixels.
inline constexpr int pictureDotsPerMeter = 3780;

bool fitsPictureLimits(qint64 width, qint64 height);

// A new 32-bit ARGB (non-premultiplied) picture, every pixel zero, 96 dpi.
// Null when a side is 0 or less or the picture would be too large to hold.
QImage createBitmap(int width, int height);
