/*
 * Checks picture sizes against the program's pixel and byte limits, and makes blank ARGB bitmaps
 * that pass them.
 */
#include "imaging/Bitmap.h"

bool fitsPictureLimits(qint64 width, qint64 height)
{
    // Bounding each side first keeps width * height from overflowing. Example: 16384×16384 is
    // exactly 2^28 pixels and passes; 20000×20000 does not.
    if (width <= 0 || height <= 0 || width > maxPicturePixels || height > maxPicturePixels)
        return false;
    const qint64 pixels = width * height;
    return pixels <= maxPicturePixels && pixels * 4 <= maxPictureBytes;
}

QImage createBitmap(int width, int height)
{
    if (!fitsPictureLimits(width, height))
        return {};
    QImage bitmap(width, height, QImage::Format_ARGB32);
    if (bitmap.isNull())
        return {};
    bitmap.fill(0);
    bitmap.setDotsPerMeterX(pictureDotsPerMeter);
    bitmap.setDotsPerMeterY(pictureDotsPerMeter);
    return bitmap;
}
