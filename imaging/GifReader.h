#pragma once

#include "imaging/Failure.h"

#include <QByteArrayView>
#include <QImage>
#include <QRect>
#include <QSize>

// Where the first picture of a GIF lies on the logical screen the file
// declares. The screen costs nothing in the file, so it can be any size.
struct GifLayout {
    Failure problem;
    QSize screen;
    QRect frame;   // the first picture, placed on the screen
};
GifLayout gifLayout(QByteArrayView gif);

// The size the first picture is decoded at: the screen, with the picture at
// its place on it, while the screen holds the picture and is of a size a
// picture drawn in GIF has; otherwise the picture alone.
QSize gifDecodedSize(const GifLayout& layout);

// The first picture of a GIF, decoded by giflib, which tells a cut or
// corrupt GIF from a whole one: a problem is returned instead of pixels it
// never reached. The picture is of gifDecodedSize, as Qt's reader draws a
// first picture: on the screen, when it is decoded, at its place over the
// transparent colour or else the background colour; every row in its place
// also when interlaced; an index beyond the colour table transparent white.
// Without a transparent colour every pixel is opaque.
struct GifPicture {
    QImage image;     // ARGB32, non-premultiplied
    Failure problem;
};
GifPicture readGifPicture(QByteArrayView gif);
