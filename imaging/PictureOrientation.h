#pragma once

#include <QImage>
#include <QImageIOHandler>
#include <QSize>

using Orientation = QImageIOHandler::Transformations;

// The turn that shows a picture stored with the given Exif orientation
// (1 to 8) upright; anything else leaves it as stored.
Orientation orientationFromExif(quint32 exifOrientation);

// The size the picture is seen at.
QSize uprightSize(QSize storedSize, Orientation orientation);

// The picture as it is meant to be seen: mirrored or flipped first, then
// turned a quarter clockwise, as the Exif numbers are defined. Exact, pixel
// for pixel.
QImage uprightPicture(QImage stored, Orientation orientation);
