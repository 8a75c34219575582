#include "imaging/PreviewSource.h"

#include "imaging/PictureMetadata.h"

#include <time.h>

#include <algorithm>
#include <cmath>

namespace {

std::optional<PreviewSource> keptSource(const std::string& path, QSize box, const FileVersion& version,
                                        PreviewSourceCache& cache)
{
    std::lock_guard lock(cache.mutex);
    if (cache.kept && cache.kept->path == path && cache.kept->box == box && cache.kept->version == version)
        return cache.kept->source;
    return std::nullopt;
}

void keep(PreviewSourceCache::Kept kept, PreviewSourceCache& cache)
{
    std::lock_guard lock(cache.mutex);
    cache.kept = std::move(kept);
}

void forget(PreviewSourceCache& cache)
{
    std::lock_guard lock(cache.mutex);
    cache.kept.reset();
}

PreviewSource failedSource(const PictureInfo& info, const Failure& failure)
{
    return {info, {}, failure};
}

// The clock file systems stamp changes with.
qint64 fileClockNs()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The version is the one of the file as it was opened. Every change stamps
// the file's status change time from the file clock; a file changed in the
// tick its read began could change again within that tick, after the read,
// without its version showing it, so it is not kept until its last change
// lies before a read.
PreviewSource decodedSource(const std::string& path, QSize box, PreviewSourceCache& cache)
{
    forget(cache);   // its picture is not held any longer than the new one is decoded
    const qint64 readStart = fileClockNs();
    const SourceFile file = readSourceFile(path);
    if (!file.ok())
        return failedSource({}, file.failure);
    const PictureInfo info = readPictureInfo(file.bytes);
    if (!info.ok())
        return failedSource(info, info.failure);
    DecodedPicture decoded = decodePicture(file.bytes, previewDecodeRequest(info, box));
    if (!decoded.ok())
        return failedSource(info, decoded.failure);
    const QByteArray profile = readSourceMetadata(file.bytes, info.format, MetadataChoice::None).iccProfile;
    PreviewSource source{info, std::move(decoded.image), {}, colourSpaceShownAsSrgb(profile)};
    if (file.version.changedNs < readStart)
        keep({path, box, file.version, source}, cache);
    return source;
}

} // namespace

DecodeRequest previewDecodeRequest(const PictureInfo& info, QSize box)
{
    DecodeRequest request = planDecode(info, info.size, box).request;
    if (request.scaledSize.isValid() || info.size.isEmpty())
        return request;
    const double scale = std::max(double(box.width()) / info.size.width(), double(box.height()) / info.size.height());
    if (scale < 1)
        request.scaledSize = QSize(int(std::ceil(info.size.width() * scale)), int(std::ceil(info.size.height() * scale)));
    return request;
}

PreviewSource previewSource(const std::string& path, QSize box, PreviewSourceCache& cache)
{
    if (const std::optional<FileVersion> version = currentFileVersion(path)) {
        if (std::optional<PreviewSource> kept = keptSource(path, box, *version, cache))
            return std::move(*kept);
    }
    return decodedSource(path, box, cache);
}
