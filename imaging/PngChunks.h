#pragma once

#include "imaging/Failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QRgba64>

#include <optional>

// Whether the chunks of a PNG can be trusted: every chunk must lie wholly
// inside the data with a matching checksum, up to the end marker. libpng
// would otherwise allocate what a chunk declares before finding the data
// missing, and take some damaged chunks for whole ones.
Failure pngStructureProblem(QByteArrayView png);

// Qt's reader turns a 16-bit RGB PNG with a transparent colour (a tRNS
// chunk) into scrambled pixels; without the chunk it reads it right. For
// such a PNG, whose chunks have been checked: the PNG without its tRNS
// chunk, and the colour that chunk made transparent.
struct PngColourKey {
    QByteArray withoutKey;
    QRgba64 colour;
};
std::optional<PngColourKey> sixteenBitColourKey(QByteArrayView png);

// A PNG made by an encoder, with profile as its colour profile (an iCCP
// chunk after the header). Unchanged when the profile cannot be compressed.
QByteArray pngWithColourProfile(QByteArrayView png, QByteArrayView profile);
