#pragma once

#include "imaging/ProtectedFiles.h"

#include <QImage>
#include <QString>

#include <string>

enum class SaveFailure {
    None,
    NoEncoder,           // no encoder for "image/" + format name
    NoPicture,           // null picture (its creation failed)
    FormatLimit,         // too large for the format (JPEG 65500, GIF 65535 pixels a side)
    FolderNotWritable,   // the file could not be created
    DiskFull,
    WriteFailed,         // encoding or writing failed otherwise
    ReplacesSource,      // the output path leads to a source picture
};

struct SaveResult {
    SaveFailure failure = SaveFailure::None;
    QString reason;      // for people; empty on success
    bool saved() const { return failure == SaveFailure::None; }
};

// Encodes picture at quality 100 by the encoder of "image/" + formatName
// into memory, then writes it beside outputPath (raw bytes, any encoding)
// under a temporary name, flushes it to the disk and renames it over
// outputPath: a failed save leaves no file behind and an existing file at
// outputPath untouched. A write past the process's file-size limit fails
// like one on a full disk instead of ending the process. Nothing is renamed
// over one of sources, however the path leads there.
SaveResult savePicture(const QImage& picture, const std::string& outputPath, const QString& formatName,
                       const ProtectedFiles& sources = {});
