#pragma once

#include <QImage>
#include <QString>

enum class SaveFailure {
    None,
    NoEncoder,           // no encoder for "image/" + format name
    NoPicture,           // null picture (its creation failed)
    FormatLimit,         // too large for the format (JPEG 65500, GIF 65535 pixels a side)
    FolderNotWritable,   // the file could not be created
    DiskFull,
    WriteFailed,         // encoding or writing failed otherwise
};

struct SaveResult {
    SaveFailure failure = SaveFailure::None;
    QString reason;      // for people; empty on success
    bool saved() const { return failure == SaveFailure::None; }
};

// Encodes picture at quality 100 by the encoder of "image/" + formatName.
// The file is written beside outputPath under a temporary name and renamed
// over it only when complete: a failed save leaves no file behind and an
// existing file at outputPath untouched.
SaveResult savePicture(const QImage& picture, const QString& outputPath, const QString& formatName);
