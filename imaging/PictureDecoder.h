#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// Why a picture could not be read.
enum class PictureFailure {
    None,
    CannotRead,    // missing, unreadable, or not a regular file
    NotAPicture,   // no known picture format
    Damaged,       // a picture format, but its data is broken
    TooLarge,      // declares more than maxPicturePixels (or a buffer above 1 GiB)
    Unsupported,   // a picture format other than jpeg, gif, png, bmp, tiff
};

// The declared size and format of a picture, read from its header only.
struct PictureInfo {
    QSize size;
    QByteArray format;   // "jpeg", "gif", "png", "bmp" or "tiff"
    PictureFailure failure = PictureFailure::None;
    QString reason;      // for people; empty on success
    bool ok() const { return failure == PictureFailure::None; }
};

// Decoding only what the caller needs. Both empty: the whole picture at its own size.
struct DecodeRequest {
    QRect clipRect;    // region of the picture, in its declared coordinates
    QSize scaledSize;  // size the (clipped) picture is scaled to; JPEG decodes at 1/2, 1/4, 1/8 on the way
};

struct DecodedPicture {
    QImage image;        // ARGB32, non-premultiplied, 96 dpi; null on failure
    PictureFailure failure = PictureFailure::None;
    QString reason;
    bool ok() const { return failure == PictureFailure::None; }
};

PictureInfo readPictureInfo(const QString& path);

// The first frame of a jpeg, gif, png, bmp or tiff file. A JPEG whose data
// is cut short or corrupt is refused as damaged, not filled in with grey.
DecodedPicture decodePicture(const QString& path, const DecodeRequest& request = {});

// What to decode of a picture of declaredSize so that its kept top-left
// region cropSize can fill an output of outputSize without losing detail:
// a JPEG is decoded at the smallest of 1, 1/2, 1/4, 1/8 whose region still
// covers the output; other formats at their own size.
struct DecodePlan {
    DecodeRequest request;
    QRectF keptRegion;   // the kept region in the decoded picture's coordinates
};
DecodePlan planDecode(const PictureInfo& info, QSize cropSize, QSize outputSize);
