#pragma once

#include "imaging/Failure.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// The size and format of a picture, read from its header only.
struct PictureInfo {
    QSize size;          // as the picture is seen, after any turn its file records (Exif orientation)
    QByteArray format;   // "jpeg", "gif", "png", "bmp" or "tiff"
    Failure failure;
    bool ok() const { return !failure.failed(); }
};

// Decoding only what the caller needs. Both empty: the whole picture at its own size.
struct DecodeRequest {
    QRect clipRect;    // region of the picture as it is seen
    QSize scaledSize;  // size the (clipped) picture is scaled to; JPEG decodes at 1/2, 1/4, 1/8 on the way
};

struct DecodedPicture {
    QImage image;        // ARGB32, non-premultiplied, 96 dpi, upright; null on failure
    Failure failure;
    bool ok() const { return !failure.failed(); }
};

// Both take the whole file's bytes (see readSourceFile).
PictureInfo readPictureInfo(const QByteArray& file);

// What a picture declares, read from the first bytes of its file (see
// readDeclaredPicture) and checked no further than that needs. Damaged, among
// others, when those bytes end before the size is told.
PictureInfo readDeclaredPictureInfo(const QByteArray& head);

// The first frame of a jpeg, gif, png, bmp or tiff file, turned upright.
// Data that is cut short or corrupt is refused as damaged, never filled in;
// pixels never depend on anything but the file's bytes.
DecodedPicture decodePicture(const QByteArray& file, const DecodeRequest& request = {});

// What to decode of a picture of declaredSize so that its kept top-left
// region cropSize can fill an output of outputSize without losing detail:
// a JPEG is decoded at the smallest of 1, 1/2, 1/4, 1/8 whose region still
// covers the output; other formats at their own size.
struct DecodePlan {
    DecodeRequest request;
    QRectF keptRegion;   // the kept region in the decoded picture's coordinates
};
DecodePlan planDecode(const PictureInfo& info, QSize cropSize, QSize outputSize);
