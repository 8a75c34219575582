#pragma once

#include "imaging/Failure.h"
#include "imaging/PictureMetadata.h"
#include "imaging/ProtectedFiles.h"
#include "settings/Options.h"

#include <QImage>
#include <QString>

#include <string>

// Encodes picture by the encoder of "image/" + formatName, JPEG at the
// options' quality and chroma sampling, into memory, then writes it beside outputPath (raw bytes, any encoding)
// under a temporary name, flushes it to the disk and renames it over
// outputPath: a failed save leaves no file behind and an existing file at
// outputPath untouched. A write past the process's file-size limit fails
// like one on a full disk instead of ending the process. Nothing is renamed
// over one of sources, however the path leads there. A jpg, png or tiff
// output takes the colour profile and metadata of its source, when given;
// when the metadata cannot be carried, the picture is written without it
// and *metadataLeftOut, when given, says why.
Failure savePicture(const QImage& picture, const std::string& outputPath, const QString& formatName,
                    const Options& options = {}, const ProtectedFiles& sources = {},
                    const SourceMetadata& metadata = {}, Failure* metadataLeftOut = nullptr);
