#pragma once

#include "imaging/Failure.h"
#include "imaging/PictureDecoder.h"
#include "imaging/SourceFile.h"

#include <QColorSpace>
#include <QImage>
#include <QSize>

#include <mutex>
#include <optional>
#include <string>

// The source of a preview, decoded once at the scale its boxes need.
struct PreviewSource {
    PictureInfo info;   // the picture's own size and format
    QImage picture;     // the whole picture, reduced no further than its boxes allow
    Failure failure;
    QColorSpace colourSpace = {};   // to be shown as sRGB; invalid when there is nothing to convert
    bool ok() const { return !failure.failed(); }
};

// The source last previewed, kept between previews so that a change of a
// setting does not decode it again. It is decoded afresh when anything that
// tells one content of a file from another has changed: the path, or the
// file's size, modification or status change time, device or inode. Only a
// decoded picture is kept, never a failure. Guarded by its own lock: the
// worker and any other thread may use it at once.
struct PreviewSourceCache {
    struct Kept {
        std::string path;
        QSize box;
        FileVersion version;
        PreviewSource source;
    };
    std::mutex mutex;
    std::optional<Kept> kept;
};

// The smallest size the picture is decoded at for boxes of box: whatever
// part of it an output keeps spans its whole width or its whole height, so
// the picture covers the box in both directions, and so does that part in
// its own box. A JPEG comes at the reduced scale its decoder makes directly.
DecodeRequest previewDecodeRequest(const PictureInfo& info, QSize box);

// The source at path for boxes of box, from the cache when the file is the
// one decoded last; otherwise read, decoded and kept in its place.
PreviewSource previewSource(const std::string& path, QSize box, PreviewSourceCache& cache);
