/*
 * Turns an Exif orientation number into Qt transformation flags and applies them to sizes and
 * images. uprightSize swaps width and height whenever a quarter turn is involved; uprightPicture
 * mirrors or flips first and then turns a quarter clockwise, doing Rotate270 as one step.
 */
#include "imaging/PictureOrientation.h"

#include <QTransform>

Orientation orientationFromExif(quint32 exifOrientation)
{
    // For example 6 gives Rotate90, while 1, 0 or 9 give no change.
    switch (exifOrientation) {
    case 2: return QImageIOHandler::TransformationMirror;
    case 3: return QImageIOHandler::TransformationRotate180;
    case 4: return QImageIOHandler::TransformationFlip;
    case 5: return QImageIOHandler::TransformationFlipAndRotate90;
    case 6: return QImageIOHandler::TransformationRotate90;
    case 7: return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8: return QImageIOHandler::TransformationRotate270;
    default: return QImageIOHandler::TransformationNone;
    }
}

QSize uprightSize(QSize storedSize, Orientation orientation)
{
    // Qt's Rotate270, FlipAndRotate90 and MirrorAndRotate90 all include the Rotate90 flag, so
    // orientations 5 to 8 swap: 4000×3000 with 6 is seen as 3000×4000.
    return orientation.testFlag(QImageIOHandler::TransformationRotate90) ? storedSize.transposed() : storedSize;
}

QImage uprightPicture(QImage stored, Orientation orientation)
{
    if (orientation == QImageIOHandler::TransformationNone)
        return stored;
    // A quarter turn anticlockwise is one step; as a mirror, a flip and a
    // quarter turn clockwise it would be three.
    if (orientation == QImageIOHandler::TransformationRotate270)
        return stored.transformed(QTransform().rotate(270));
    const bool mirror = orientation.testFlag(QImageIOHandler::TransformationMirror);
    const bool flip = orientation.testFlag(QImageIOHandler::TransformationFlip);
    // mirrored takes horizontal then vertical; Mirror is the horizontal one.
    if (mirror || flip)
        stored = std::move(stored).mirrored(mirror, flip);
    if (orientation.testFlag(QImageIOHandler::TransformationRotate90))
        stored = stored.transformed(QTransform().rotate(90));
    return stored;
}
