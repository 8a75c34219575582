#pragma once

#include "imaging/Failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QRect>
#include <QSize>

// What is wrong with the first picture of a GIF, found by decoding it with
// giflib and throwing the pixels away: Qt's reader returns a cut or corrupt
// GIF as a success, with the pixels it never reached left blank.
Failure gifStructureProblem(QByteArrayView gif);

// Where the first picture of a GIF lies on the logical screen the file
// declares. The screen costs nothing in the file, so it can be any size.
struct GifLayout {
    Failure problem;
    QSize screen;
    QRect frame;                // the first picture, placed on the screen
    qsizetype descriptorAt = 0; // where its image descriptor starts in the file
};
GifLayout gifLayout(QByteArrayView gif);

// The size the first picture is decoded at: the screen, with the picture at
// its place on it, while the screen holds the picture and is of a size a
// picture drawn in GIF has; otherwise the picture alone.
QSize gifDecodedSize(const GifLayout& layout);

// The GIF with its screen cut to its first picture, placed at the top left,
// so that a reader makes no more room than the picture needs.
QByteArray gifWithScreenOfFirstPicture(QByteArrayView gif, const GifLayout& layout);
