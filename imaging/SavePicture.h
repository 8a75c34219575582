#pragma once

#include "imaging/Failure.h"
#include "imaging/PictureMetadata.h"
#include "imaging/ProtectedFiles.h"
#include "settings/Options.h"

#include <QImage>
#include <QString>

#include <string>

// Encodes picture by the encoder of "image/" + formatName, JPEG at the
// options' quality and chroma sampling, into a file beside outputPath (raw
// bytes, any encoding) under a temporary name (JPEG and GIF as they are
// encoded, the others through memory), flushes it to the disk and only then
// renames it over outputPath: a failed save, or a crash on the way, leaves
// no file at outputPath but a whole one, and an existing file at
// outputPath untouched. A write past the process's file-size limit fails
// like one on a full disk instead of ending the process. Nothing is renamed
// over one of sources, however the path leads there. A jpg, png or tiff
// output takes the colour profile and metadata of its source, when given;
// when the metadata cannot be carried, the picture is written without it
// and *metadataLeftOut, when given, says why. The picture is let go of once
// it is encoded: given by move, it is no longer held while the metadata is
// put in.
Failure savePicture(QImage picture, const std::string& outputPath, const QString& formatName,
                    const Options& options = {}, const ProtectedFiles& sources = {},
                    const SourceMetadata& metadata = {}, Failure* metadataLeftOut = nullptr);
